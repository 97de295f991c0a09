// Build-time tool: expands the committed run-length data of the region mask into the
// scrambled 4,718,592-byte table and writes it as a C++ source file for tvx_core.
//
//   tvx-region-mask-generator <region-mask-runs.txt> <out.cpp>

#include "geo/RegionMask.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool expandRuns(const char* path, std::vector<uint8_t>& plain)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot open " << path << "\n";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        long row = -1;
        fields >> row;
        if (!fields || row < 0 || row >= tvx::geo::kMaskRows) {
            std::cerr << path << ":" << lineNumber << ": bad row\n";
            return false;
        }
        long first = 0;
        long count = 0;
        while (fields >> first >> count) {
            if (first < 0 || count <= 0 || first + count > tvx::geo::kMaskRowBytes * 8) {
                std::cerr << path << ":" << lineNumber << ": bad run\n";
                return false;
            }
            for (long k = first; k < first + count; ++k)
                plain[std::size_t(row) * tvx::geo::kMaskRowBytes + std::size_t(k / 8)] |=
                    static_cast<uint8_t>(0x80 >> (k & 7));
        }
        if (!fields.eof()) {
            std::cerr << path << ":" << lineNumber << ": bad field\n";
            return false;
        }
    }
    return true;
}

// One string literal is far quicker for the compiler than an initialiser list of millions
// of numbers. Octal escapes always take three digits, so a following digit is never read
// as part of an escape.
void writeLiteral(std::FILE* out, const std::vector<uint8_t>& bytes)
{
    int column = 0;
    std::fputs("    \"", out);
    for (uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\' && byte != '?') {
            std::fputc(byte, out);
            column += 1;
        } else {
            std::fprintf(out, "\\%03o", byte);
            column += 4;
        }
        if (column >= 96) {
            std::fputs("\"\n    \"", out);
            column = 0;
        }
    }
    std::fputs("\"", out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <region-mask-runs.txt> <out.cpp>\n";
        return 2;
    }
    std::vector<uint8_t> bytes(tvx::geo::kMaskBytes, 0);
    if (!expandRuns(argv[1], bytes))
        return 1;
    for (std::size_t p = 0; p < bytes.size(); ++p)
        bytes[p] = static_cast<uint8_t>(bytes[p] ^ static_cast<uint8_t>(p >> 9) ^ tvx::geo::gRegionMaskKey[p & 511]);

    const std::string temporary = std::string(argv[2]) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        std::cerr << "cannot write " << temporary << "\n";
        return 1;
    }
    std::fputs("// Generated at build time from geo/data/region-mask-runs.txt. Do not edit.\n"
               "#include \"geo/RegionMask.h\"\n\n"
               "namespace tvx::geo {\n\nnamespace {\n"
               "// The literal's closing NUL makes it one byte longer than the table.\n"
               "alignas(64) const char kStoredMask[kMaskBytes + 1] =\n",
               out);
    writeLiteral(out, bytes);
    std::fputs(";\n} // namespace\n\n"
               "const uint8_t* gRegionMask()\n{\n"
               "    return reinterpret_cast<const uint8_t*>(kStoredMask);\n}\n\n"
               "} // namespace tvx::geo\n",
               out);
    const bool ok = std::fflush(out) == 0 && !std::ferror(out);
    std::fclose(out);
    if (!ok || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "cannot write " << argv[2] << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
