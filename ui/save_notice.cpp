// save_notice.cpp: the queue of notices about the player's saves.
#include "ui/save_notice.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Queue {
    // Oldest first; the last one is the one shown.
    std::vector<SaveNotice::Notice> notices;
    float shownFor = 0;
    uint32_t revision = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Every change restarts the clock, so a notice uncovered when a newer one goes gets its full
// kPassingSeconds on screen.
void Changed(Queue& q) {
    q.shownFor = 0;
    ++q.revision;
}

} // namespace

namespace SaveNotice {

void Show(std::string text, bool persistent, std::string_view key) {
    Queue& q = TheQueue();
    // The old notice is removed, not edited in place, so its replacement goes to the end of the
    // list and becomes the one shown.
    q.notices.erase(std::remove_if(q.notices.begin(), q.notices.end(),
                                   [&](const Notice& n) { return n.key == key; }),
                    q.notices.end());
    q.notices.push_back(Notice{std::string(key), std::move(text), persistent});
    Changed(q);
}

void Clear(std::string_view key) {
    Queue& q = TheQueue();
    const auto before = q.notices.size();
    q.notices.erase(std::remove_if(q.notices.begin(), q.notices.end(),
                                   [&](const Notice& n) { return n.key == key; }),
                    q.notices.end());
    if (q.notices.size() != before) Changed(q);
}

// The pointer leads into the queue's vector: do not keep it across a call that adds or removes
// notices.
const Notice* Current() {
    const Queue& q = TheQueue();
    return q.notices.empty() ? nullptr : &q.notices.back();
}

uint32_t Revision() {
    return TheQueue().revision;
}

void Age(float seconds) {
    Queue& q = TheQueue();
    // Only the newest notice ages. While a persistent one is on top, the passing ones beneath it
    // wait with their time unspent.
    if (q.notices.empty() || q.notices.back().persistent) return;
    q.shownFor += seconds;
    if (q.shownFor < kPassingSeconds) return;
    q.notices.pop_back();
    Changed(q);
}

void Reset() {
    Queue& q = TheQueue();
    q.notices.clear();
    Changed(q);
}

} // namespace SaveNotice
