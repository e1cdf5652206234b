// save_download.cpp: in the browser, an exported progress code is also offered as a download of a
// text file, so the player keeps it outside the browser's storage.
#include "save/save_code.h"

#include <emscripten.h>

#include <string>

namespace {

EM_JS(void, tallorder_download_code, (const char* name, const char* code), {
    const blob = new Blob([UTF8ToString(code)], {type : "text/plain"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});

const char* Download(const std::string& code) {
    tallorder_download_code(std::string(savecode::kExportFile).c_str(), code.c_str());
    return "downloaded";
}

// The page sets the hand-off once, before the game starts.
[[maybe_unused]] const bool installed = [] {
    savecode::SetHandoff(&Download);
    return true;
}();

} // namespace
