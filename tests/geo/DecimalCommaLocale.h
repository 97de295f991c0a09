#pragma once
// Switches LC_NUMERIC to a German locale (decimal comma) for one test, and back. Machines
// without a compiled German locale get one made with localedef into the build folder.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tvx::testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        previous_ = previous ? previous : "C";
        active_ = trySet() || (makeLocal() && trySet());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // True when the locale in force writes a decimal comma.
    bool active() const { return active_; }

private:
    static bool trySet()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                const std::lconv* conv = std::localeconv();
                if (conv && conv->decimal_point && std::string(conv->decimal_point) == ",")
                    return true;
            }
        }
        return false;
    }

    static bool makeLocal()
    {
        const char* build = std::getenv("TVX_BUILD_DIR");
        const std::filesystem::path dir =
            std::filesystem::path(build ? build : std::filesystem::temp_directory_path().string()) /
            "test-locales";
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        if (!std::filesystem::exists(dir / "de_DE.UTF-8")) {
            const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8"))
                return false;
        }
        return setenv("LOCPATH", dir.c_str(), 1) == 0;
    }

    std::string previous_;
    bool active_ = false;
};

} // namespace tvx::testing
