#pragma once
// Names of the rows of parameterised tests. ctest lists every row under its full name, so a
// row name must stay the same from build to build and hold only letters, digits and
// underscores: GoogleTest's default would be the row's index, and a printed value can hold
// the bytes of padding and pointers.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tvx::testing {

// "350 to 10 turns right" -> "350_to_10_turns_right"; a leading minus sign reads "minus_",
// so that "-0" and "0" stay two names.
inline std::string rowName(std::string_view text)
{
    std::string name;
    if (!text.empty() && text.front() == '-') {
        name = "minus_";
        text.remove_prefix(1);
    }
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

// The generator for rows that carry their own `name`.
struct NamedRow {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return rowName(info.param.name);
    }
};

} // namespace tvx::testing
