// Runs a fuzz target without libFuzzer: every file of the corpus folders given on the
// command line, then --mutations=N inputs derived from them by a fixed-seed generator
// (bit flips, byte overwrites, truncations, insertions and splices), so that a plain or
// sanitizer build exercises the target the same way on every run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

Input ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void Run(const Input& input)
{
    // A copy of exactly the input's size, so that a read past its end is a sanitizer error.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<std::size_t>(input.size(), 1)]);
    std::copy(input.begin(), input.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), input.size());
}

Input Mutate(const std::vector<Input>& corpus, std::mt19937& random)
{
    Input input = corpus.empty() ? Input{} : corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int edit = 0; edit < edits; ++edit) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 6) {
        case 0:
            if (!input.empty())
                input[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1:
            if (!input.empty())
                input[at] = static_cast<std::uint8_t>(random());
            break;
        case 2:
            input.resize(at);
            break;
        case 3:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), 1 + random() % 16,
                         static_cast<std::uint8_t>(random()));
            break;
        case 4: {
            static constexpr std::uint8_t interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x0D, 0x1A, 0x20, 0x30};
            if (!input.empty())
                input[at] = interesting[random() % std::size(interesting)];
            break;
        }
        default:
            if (!corpus.empty()) {
                const Input& other = corpus[random() % corpus.size()];
                if (!other.empty()) {
                    const std::size_t from = random() % other.size();
                    input.resize(at);
                    input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
                }
            }
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    long mutations = 0;
    std::vector<Input> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mutations=", 12) == 0) {
            mutations = std::strtol(argv[i] + 12, nullptr, 10);
            continue;
        }
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end()); // a stable order keeps the mutations reproducible
            for (const auto& file : files)
                corpus.push_back(ReadFile(file));
        } else if (std::filesystem::is_regular_file(path)) {
            corpus.push_back(ReadFile(path));
        } else {
            std::fprintf(stderr, "replay: no such corpus file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    for (const Input& input : corpus)
        Run(input);
    std::mt19937 random(20261220);
    for (long i = 0; i < mutations; ++i)
        Run(Mutate(corpus, random));
    std::printf("replay: %zu corpus inputs and %ld mutations ran\n", corpus.size(), mutations);
    return 0;
}
