// free_slots.h: a vector of entries whose freed places are used again, so that a long run makes
// no new entries once it has as many as it ever holds at once.
#pragma once
#include <cstddef>
#include <vector>

namespace eng {

// The place of a new entry: the last one freed, else a new one at the end; the entry there is
// fresh (a default one). `freed` holds the indices of the places given up.
template <class T, class Index>
Index TakeSlot(std::vector<T>& entries, std::vector<Index>& freed) {
    Index slot;
    if (!freed.empty()) {
        slot = freed.back();
        freed.pop_back();
    } else {
        slot = static_cast<Index>(entries.size());
        entries.emplace_back();
    }
    entries[static_cast<size_t>(slot)] = T{};
    return slot;
}

} // namespace eng
