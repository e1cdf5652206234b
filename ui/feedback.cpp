// feedback.cpp: the one listener of the screen's answers.
#include "ui/feedback.h"

namespace fx {
namespace {
Observer observer_ = nullptr;
void* context_ = nullptr;
} // namespace

void SetObserver(Observer observer, void* context) {
    observer_ = observer;
    context_ = observer ? context : nullptr;
}

bool HasObserver() { return observer_ != nullptr; }

void Tell(const Note& note) {
    if (observer_) observer_(context_, note);
}

} // namespace fx
