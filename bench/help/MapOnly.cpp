// The bare process the help viewer's later start is held to: it maps one file, touches every
// page of it and exits, linking nothing but the C library.   Usage: qvhelp_map_only FILE
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status{};
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size <= 0) return 1;
    const auto size = static_cast<size_t>(status.st_size);
    const auto* bytes = static_cast<const volatile unsigned char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    if (bytes == MAP_FAILED) return 1;
    unsigned sum = 0;
    for (size_t i = 0; i < size; i += 4096) sum += bytes[i];
    return sum == 0xFFFFFFFFu ? 3 : 0;
}
