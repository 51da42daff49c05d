// Shows the one-time QV_LOG_LEVEL set-up from outside: sets level 7, makes the first log call
// (from 8 racing threads with "race"), prints log_level, sets level 2, logs again and prints
// log_level once more. Log lines go to standard error.
#include <QVKit/QVLog.h>

#include <barrier>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    qv_set_log_level(7);
    if (argc > 1 && std::strcmp(argv[1], "race") == 0) {
        std::barrier start(8);
        std::vector<std::thread> threads;
        for (int index = 0; index < 8; ++index)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                qv_log_info("first call");
            });
        for (auto& thread : threads) thread.join();
    } else {
        qv_log_debug(100, "first call");
    }
    std::printf("%d", log_level);
    qv_set_log_level(2);
    qv_log("second call");
    std::printf(" %d\n", log_level);
    return 0;
}
