// Prints the MIME type of each argument, one a line; lets tests run look-ups in a fresh
// process with a type database of their choosing.
#include <QVKit/QVString.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) std::printf("%s\n", qv::kit::mimeTypeForPath(argv[index]).c_str());
    return 0;
}
