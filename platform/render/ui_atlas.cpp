// ui_atlas.cpp: shelf packing and writes into the UI atlas.
#include "platform/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {
constexpr int kGap = 2; // texels between entries, so linear filtering never bleeds across
}

UiAtlas::UiAtlas(int height) : height_(std::clamp(height, 64, kMaxHeight)), pixels_(static_cast<size_t>(kWidth) * static_cast<size_t>(height_) * 4, 0) {
    for (int y = 0; y < kWhiteSize; ++y)
        std::memset(&pixels_[static_cast<size_t>(y * kWidth) * 4], 255, kWhiteSize * 4);
    cursorX_ = kWhiteSize + kGap;
    shelfHeight_ = kWhiteSize;
    MarkDirty(0, kWhiteSize);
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
        const size_t bytes = static_cast<size_t>(kWidth) * static_cast<size_t>(height_) * 4;
        pixels_.reserve(bytes); // just that: growing by resize alone would double the storage
        pixels_.resize(bytes, 0);
        grown_ = true;
    }
    x = cursorX_;
    y = shelfY_;
    cursorX_ += w + kGap;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void UiAtlas::WriteRgba(int x, int y, int w, int h, const uint8_t* rgba) {
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[static_cast<size_t>((y + row) * kWidth + x) * 4], rgba + static_cast<size_t>(row * w) * 4,
                    static_cast<size_t>(w) * 4);
    MarkDirty(y, y + h);
}

void UiAtlas::WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha) {
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = &pixels_[static_cast<size_t>((y + row) * kWidth + x) * 4];
        for (int col = 0; col < w; ++col) {
            dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
            dst[col * 4 + 3] = alpha[row * w + col];
        }
    }
    MarkDirty(y, y + h);
}

void UiAtlas::MarkDirty(int y0, int y1) {
    if (dirtyMinY_ >= dirtyMaxY_) {
        dirtyMinY_ = y0;
        dirtyMaxY_ = y1;
    } else {
        dirtyMinY_ = std::min(dirtyMinY_, y0);
        dirtyMaxY_ = std::max(dirtyMaxY_, y1);
    }
}

void UiAtlas::MarkUploaded() {
    grown_ = false;
    dirtyMinY_ = dirtyMaxY_ = 0;
}

} // namespace render
