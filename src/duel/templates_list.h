#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/resources/sprite.h"

namespace dd {

// The templates and sprites the match builds its pieces from. The three colour arrays are indexed
// alike: one entry per colour variant of an attempt.
class TemplatesList : public Component {
public:
    static inline TemplatesList* instance = nullptr;

    std::string characterTemplate;  // template names
    std::string arrow;
    std::vector<SpriteRef> dotSmallActive;  // lit black dot
    std::vector<SpriteRef> dotLargeActive;  // lit blue dot; its length is the number of variants
    std::vector<SpriteRef> lineDotActive;   // stroke and drag line
    SpriteRef dotSmallUnactive;
    SpriteRef dotLargeUnactive;
    SpriteRef lineDotUnactive;

    // The variant's sprite from one of the arrays, or nullptr past its end.
    static SpriteRef pick(const std::vector<SpriteRef>& sprites, int colorIndex);

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace dd
