/* Shows the one-time QV_LOG_LEVEL set-up from outside: sets level 7, makes the first log call
   (from 8 racing threads with "race"), prints log_level, sets level 2, logs again and prints
   log_level once more. Log lines go to standard error. Written in C: it is also the kit's C
   caller, through the varargs functions. */
#include <QVKit/QVLog.h>

#include <pthread.h>
#include <stdio.h>
#include <string.h>

static pthread_barrier_t start;

static void* firstCall(void* unused) {
    (void)unused;
    pthread_barrier_wait(&start);
    qv_log_info("first call from %s", "a thread");
    return NULL;
}

int main(int argc, char** argv) {
    qv_set_log_level(7);
    if (argc > 1 && strcmp(argv[1], "race") == 0) {
        pthread_t threads[8];
        pthread_barrier_init(&start, NULL, 8);
        for (int index = 0; index < 8; ++index) pthread_create(&threads[index], NULL, firstCall, NULL);
        for (int index = 0; index < 8; ++index) pthread_join(threads[index], NULL);
        pthread_barrier_destroy(&start);
    } else {
        qv_log_debug(100, "first call");
    }
    printf("%d", log_level);
    qv_set_log_level(2);
    qv_log("second call %d", 2);
    qv_log_debug(2, "debug %s", "written");
    qv_log_debug(3, "debug %s", "left out");
    printf(" %d\n", log_level);
    return 0;
}
