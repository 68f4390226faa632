#include "platform/core/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dd {
namespace {

TEST(ParseDecimal, ReadsPlainDecimals) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"2.5", 2.5}, {"-1e3", -1000}, {".5", 0.5}, {"8", 8}, {"0", 0}, {"-0.25", -0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimal(c.text), c.value);
    }
}

TEST(ParseDecimal, RefusesWhatIsNotOnePlainDecimal) {
    // Each of these strtod alone would take, in part or whole.
    for (const char* text :
         {"", " 2", "+2", "0x10", "-0x1p3", "2 ", "3s", "1e999", "-1e999", "1,5", "--1", ".", "e5"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_FALSE(parseDecimal(text));
    }
}

TEST(ParseDecimal, ReadsOnlyTheGivenCharacters) {
    // A view into a longer text: what follows it is not part of the number.
    const std::string text = "12.5abc";
    EXPECT_EQ(parseDecimal(std::string_view(text).substr(0, 4)), 12.5);
}

}  // namespace
}  // namespace dd
