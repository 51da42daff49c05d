// Writes what the main bundle discovery finds for this program into the
// file named by the first argument: its path, then its identifier.
#include <fstream>

#include "qv/core/Bundle.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto bundle = qv::core::Bundle::mainBundle();
    std::ofstream out(argv[1]);
    out << (bundle ? bundle->bundlePath() : "(none)") << '\n'
        << (bundle ? bundle->bundleIdentifier().value_or("(none)") : "(none)") << '\n';
    return 0;
}
