#pragma once
// Switches LC_NUMERIC to a German locale (decimal comma) for one test, and back. The locale
// is the one the make_test_locale step compiles into the build folder, so the test runs the
// same on a machine that has no German locale of its own.

#include <clocale>
#include <cstdlib>
#include <string>

namespace tvx::testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        mPrevious = previous ? previous : "C";
        // glibc reads LOCPATH at each setlocale call that loads a locale.
        setenv("LOCPATH", folder().c_str(), 1);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            const std::lconv* conv = std::localeconv();
            mActive = conv && conv->decimal_point && std::string(conv->decimal_point) == ",";
        }
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_NUMERIC, mPrevious.c_str());
        unsetenv("LOCPATH");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // True when the locale in force writes a decimal comma.
    bool active() const { return mActive; }

    static std::string folder() { return std::string(TVX_BUILD_DIR_PATH) + "/test-locales"; }

private:
    std::string mPrevious;
    bool mActive = false;
};

} // namespace tvx::testing
