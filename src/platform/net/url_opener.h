#pragma once

#include <string>
#include <string_view>

namespace dd {

// Opens web addresses in the system browser. Only http:// and https:// addresses of printable ASCII are
// passed on; anything else is logged and refused before it reaches an implementation.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when the address was handed to the browser.
    bool open(std::string_view url);
    static bool acceptable(std::string_view url);

    // The opener the game uses: the one installed last, else the SDL one. The caller keeps an
    // installed opener alive until it installs another or nullptr (back to SDL).
    static UrlOpener& active();
    static void install(UrlOpener* opener);

protected:
    virtual bool launch(const std::string& url) = 0;
};

// The system browser through SDL (no shell involved).
class SdlUrlOpener : public UrlOpener {
protected:
    bool launch(const std::string& url) override;
};

// Refuses every address with a log line: a headless run never opens the browser.
class NoBrowserUrlOpener final : public UrlOpener {
protected:
    bool launch(const std::string& url) override;
};

}  // namespace dd
