// Writes the speed test's upload archive: a zip file holding one stored (uncompressed) entry of 2 MiB of
// pseudo-random bytes from a fixed seed, so every build makes the same file and nothing binary sits in
// the source tree. Usage: make_upload_archive <output.zip>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntrySize = 2 * 1024 * 1024;
constexpr char kEntryName[] = "uploadData.bin";
// 1 January 2024, 00:00, in the format's packed date and time.
constexpr std::uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint16_t kDosTime = 0;

std::uint32_t crc32(const std::vector<std::uint8_t>& data)
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : data)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// splitmix64: a fixed, portable sequence.
std::vector<std::uint8_t> entryBytes()
{
    std::vector<std::uint8_t> out(kEntrySize);
    std::uint64_t state = 0x5665737461726F00ull;
    for (std::size_t i = 0; i < out.size(); i += 8) {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t k = 0; k < 8 && i + k < out.size(); ++k)
            out[i + k] = std::uint8_t(z >> (8 * k));
    }
    return out;
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value));
    put16(out, std::uint16_t(value >> 16));
}

void putName(std::vector<std::uint8_t>& out)
{
    for (const char* c = kEntryName; *c; ++c)
        out.push_back(std::uint8_t(*c));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_upload_archive <output.zip>\n");
        return 2;
    }
    const std::vector<std::uint8_t> data = entryBytes();
    const std::uint32_t crc = crc32(data);
    const auto size = std::uint32_t(data.size());
    const auto nameLength = std::uint16_t(sizeof kEntryName - 1);

    std::vector<std::uint8_t> zip;
    // Local file header, then the stored bytes.
    put32(zip, 0x04034B50u);
    put16(zip, 10); // version needed: 1.0, stored
    put16(zip, 0); // flags
    put16(zip, 0); // method: stored
    put16(zip, kDosTime);
    put16(zip, kDosDate);
    put32(zip, crc);
    put32(zip, size);
    put32(zip, size);
    put16(zip, nameLength);
    put16(zip, 0); // extra field
    putName(zip);
    zip.insert(zip.end(), data.begin(), data.end());

    // Central directory: the one entry.
    const auto directoryOffset = std::uint32_t(zip.size());
    put32(zip, 0x02014B50u);
    put16(zip, 20); // made by
    put16(zip, 10); // needed
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, kDosTime);
    put16(zip, kDosDate);
    put32(zip, crc);
    put32(zip, size);
    put32(zip, size);
    put16(zip, nameLength);
    put16(zip, 0); // extra field
    put16(zip, 0); // comment
    put16(zip, 0); // disk
    put16(zip, 0); // internal attributes
    put32(zip, 0); // external attributes
    put32(zip, 0); // offset of the local header
    putName(zip);
    const auto directorySize = std::uint32_t(zip.size() - directoryOffset);

    // End of central directory.
    put32(zip, 0x06054B50u);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, directorySize);
    put32(zip, directoryOffset);
    put16(zip, 0); // comment

    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(zip.data(), 1, zip.size(), file) == zip.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_upload_archive: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
