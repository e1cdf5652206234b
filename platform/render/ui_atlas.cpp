// ui_atlas.cpp: shelf packing and the writes waiting for the UI atlas's GPU copy.
#include "platform/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {
constexpr int kGap = 2; // texels between entries, so linear filtering never bleeds across
// Staged bytes kept for the next writes after an upload; a larger buffer (the sprites and flags
// of the start) is given back.
constexpr size_t kKeptStaging = 64 * 1024;
} // namespace

UiAtlas::UiAtlas(int height) : height_(std::clamp(height, 64, kMaxHeight)) {
    std::memset(Stage(0, 0, kWhiteSize, kWhiteSize), 255, kWhiteSize * kWhiteSize * 4);
    cursorX_ = kWhiteSize + kGap;
    shelfHeight_ = kWhiteSize;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w + kGap > kWidth) return false;
    if (cursorX_ + w + kGap > kWidth) { // next shelf
        shelfY_ += shelfHeight_ + kGap;
        shelfHeight_ = 0;
        cursorX_ = 0;
    }
    while (shelfY_ + h + kGap > height_) {
        if (height_ >= kMaxHeight) return false;
        height_ = std::min(height_ + kGrowth, kMaxHeight);
        grown_ = true;
    }
    x = cursorX_;
    y = shelfY_;
    cursorX_ += w + kGap;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

uint8_t* UiAtlas::Stage(int x, int y, int w, int h) {
    const size_t offset = staging_.size();
    writes_.push_back({x, y, w, h, offset});
    staging_.resize(offset + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return staging_.data() + offset;
}

void UiAtlas::WriteRgba(int x, int y, int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) return;
    std::memcpy(Stage(x, y, w, h), rgba, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

void UiAtlas::WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha) {
    if (w <= 0 || h <= 0) return;
    uint8_t* dst = Stage(x, y, w, h);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) {
        dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = 255;
        dst[i * 4 + 3] = alpha[i];
    }
}

void UiAtlas::MarkUploaded() {
    grown_ = false;
    writes_.clear();
    staging_.clear();
    if (staging_.capacity() > kKeptStaging) std::vector<uint8_t>().swap(staging_);
}

} // namespace render
