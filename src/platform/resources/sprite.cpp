#include "platform/resources/sprite.h"

#include <algorithm>

namespace dd {

Color Sprite::pixel(int x, int yFromBottom) const {
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    const int row = height - 1 - std::clamp(yFromBottom, 0, height - 1);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace dd
