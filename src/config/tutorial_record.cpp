/*
 * Turns the saved text into one owned string per step, answers how far the tutorial has got and
 * joins the entries back for saving. Parsing copies each entry, so the record outlives its source
 * text.
 */
#include "config/tutorial_record.h"

#include <algorithm>

#include "config/text_list.h"

namespace dd {

TutorialRecord TutorialRecord::parse(std::string_view text) {
    TutorialRecord record;
    for (std::string_view entry : splitList(text)) record.entries_.emplace_back(entry);
    return record;
}

TutorialRecord TutorialRecord::finished() {
    TutorialRecord record;
    record.mark(0, StaticVar::maxTutorialStep + 1, true);
    return record;
}

bool TutorialRecord::done(int step) const {
    // An empty entry counts as done: in "1,,0" the first undone step is 2.
    return step >= 0 && step < static_cast<int>(entries_.size()) &&
           trimEntry(entries_[static_cast<std::size_t>(step)]) != "0";
}

int TutorialRecord::firstUndoneStep() const {
    int step = 0;
    while (step <= StaticVar::maxTutorialStep && done(step)) ++step;
    return step;
}

int TutorialRecord::firstZeroEntry() const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (trimEntry(entries_[i]) == "0") return static_cast<int>(i);
    return static_cast<int>(entries_.size()) + 1;
}

void TutorialRecord::mark(int from, int to, bool isDone) {
    // Growing comes before end is worked out, since end is clipped to the size: on an empty record
    // nothing would be marked otherwise.
    if (entries_.size() < static_cast<std::size_t>(StaticVar::tutorialEntries))
        entries_.resize(StaticVar::tutorialEntries, "0");
    const int end = std::min(to, static_cast<int>(entries_.size()));
    for (int i = std::max(from, 0); i < end; ++i) entries_[static_cast<std::size_t>(i)] = isDone ? "1" : "0";
}

std::string TutorialRecord::text() const {
    return joinList(entries_);
}

}  // namespace dd
