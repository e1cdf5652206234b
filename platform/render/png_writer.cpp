// png_writer.cpp: screenshots as PNG files through stb_image_write.
#include "platform/render/renderer.h"

#include "engine/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace render {

// The size check multiplies in size_t, so a large width and height cannot overflow int. A 2x2
// picture needs 16 bytes; a longer buffer passes and its surplus is ignored. Both failures are
// logged and return false.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        eng::LogLine("screenshot: the picture is empty or smaller than " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        eng::LogLine("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace render
