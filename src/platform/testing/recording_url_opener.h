#pragma once

#include <string>
#include <vector>

#include "platform/net/url_opener.h"

namespace dd {

// Remembers the addresses instead of opening them: tests read what the game opened.
class RecordingUrlOpener : public UrlOpener {
public:
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::string> opened_;
};

}  // namespace dd
