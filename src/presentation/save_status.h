#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/store/key_value_store.h"

namespace dd {

class Text;

// A one-line note by the top bar while the progress cannot be saved, with the reason; it goes once the
// save takes writes again. While it shows it also lets the save try its file again (the store spaces
// the tries), so a run that saves nothing for a while still gets back to its file. A browser that
// keeps no saves is told once, for kSessionNoteSeconds: nothing the game does brings them back.
class SaveStatus : public Component {
public:
    static constexpr double kSessionNoteSeconds = 8;
    static constexpr const char* kSessionNote = "Progress not kept in this browser";

    Text* text = nullptr;  // on its own object, switched on and off with the note

    static std::string noteFor(const KeyValueStore::Health& health);

protected:
    void update() override;

private:
    double sessionNoteUntil_ = -1;  // real time
};

}  // namespace dd
