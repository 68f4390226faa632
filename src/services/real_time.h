#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace dd {

struct HttpResponse;

// The Unix time in the time page's stamp field, when the page carries a well-formed one (blanks
// around the number allowed).
std::optional<std::int64_t> parseTimeStamp(std::string_view page);
// The Unix time of an HTTP date in the form servers send, "Sun, 06 Nov 1994 08:49:37 GMT" (always
// UTC). Other forms, a weekday that is not the date's, a field out of range or a year before 1970
// give nullopt.
std::optional<std::int64_t> parseHttpDate(std::string_view text);
// The local calendar date of a Unix time as "dd:MM:yyyy"; nullopt outside years 1..9999.
std::optional<std::string> localDateText(std::int64_t secondsSinceEpoch);

// Asks the time page for the current time once per run, so the daily reward does not trust the
// device clock. A page with the stamp's marker gives its stamp; any other page gives the time in
// its Date header when it came over HTTPS with the certificate verified; an https address answered
// over plain http gives nothing. Failures leave the values as they were, with one warning a run for
// each kind of failure; there is no retry.
class RealTime : public Component {
public:
    ~RealTime() override;

    static RealTime* instance;

    std::int64_t secondsOnline = 0;         // above 0 once a fetch succeeded
    std::optional<std::string> dateOnline;  // "dd:MM:yyyy", set together with secondsOnline

    Routine getTimeOnline();

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void apply(const std::string& url, const HttpResponse& response);

    bool fetchStarted_ = false;
};

}  // namespace dd
