# cmake -DIN=file -DOUT=file -P strip_comments.cmake: copies a page's file without its lines that
# hold only a // comment and without the indentation of its lines (the page's script is read by
# people here and downloaded by players).
file(READ "${IN}" text)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
file(WRITE "${OUT}" "${text}")
