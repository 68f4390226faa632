// Writes numbered keys into the store given as argument, flushing after each number and then
// printing it, until it is killed. Continues from the last number the store holds.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_crash_writer STORE\n");
        return 2;
    }
    auto store = dd::KeyValueStore::open(argv[1]);
    // A leftover writer whose test died must not run forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int n = store->getInt("last") + 1; std::chrono::steady_clock::now() < deadline; ++n) {
        store->setInt("k" + std::to_string(n), n);
        store->setString("s" + std::to_string(n), std::to_string(n));
        store->setInt("last", n);
        store->flush();
        const std::string line = std::to_string(n) + "\n";
        // Unbuffered, so the reader never learns of a number before it was committed.
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
    return 0;
}
