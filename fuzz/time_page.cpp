// The time page's stamp and an answer's Date header, read as the daily reward's clock reads them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "services/real_time.h"

namespace {

void useTime(const std::optional<std::int64_t>& seconds) {
    if (!seconds) return;
    if (const auto date = dd::localDateText(*seconds))
        dd::fuzz::require(date->size() == 10 && (*date)[2] == ':' && (*date)[5] == ':',
                          "a date reads dd:MM:yyyy");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = dd::fuzz::text(data, size);
    useTime(dd::parseTimeStamp(text));
    const auto date = dd::parseHttpDate(text);
    dd::fuzz::require(!date || *date >= 0, "an HTTP date is never before 1970");
    useTime(date);
    return 0;
}
