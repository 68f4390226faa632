#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dd {

// The game's persistent save: string and int values by string key, one kind per key.
// Writes go into an open transaction and become durable only at flush(); a Batch groups the
// writes of one player action into a single commit. Main thread only.
class KeyValueStore {
public:
    class Batch;

    // Whether the file takes this run's saves, and if not, why, in a few words for the player.
    struct Health {
        enum class State { saving, diskFull, readOnly, other };
        State state = State::saving;
        std::string reason;  // "disk full", "read-only" or a short cause; empty while saving
    };

    static constexpr std::chrono::milliseconds kRetryEvery{3000};

    // Never fails. Only a file that is not a sound save of this game (not a database, damaged, or
    // another program's database) is renamed aside, kept, never deleted, and a fresh store created in
    // its place; a -wal beside a sound save that is not that save's log is renamed aside alone. Any other
    // trouble (busy, read-only, full disk, unreachable files) leaves the file as it is and keeps this
    // run's saves in memory, starting from what the file holds when it can be read.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file,
                                               std::chrono::milliseconds retryEvery = kRetryEvery);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;  // nullopt when absent or an int
    int getInt(std::string_view key) const;                            // 0 when absent or a string
    void setString(std::string_view key, std::string_view value);      // replaces a value of either kind
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Commits every write since the last flush as one transaction; deferred while a Batch is alive.
    // A write or commit the disk refuses moves the store into memory, with every value it held, pending
    // ones included; the file keeps its last good commit. While in memory, a flush at most once every
    // retryEvery (and the close) tries the file again and, when it takes them, writes all the values
    // in one commit, so the file then holds exactly what this run holds.
    void flush();
    Batch batch();

    const std::filesystem::path& file() const;
    Health health() const;
    // Where open() kept a file it moved aside, told once: later calls give nothing.
    std::optional<std::filesystem::path> takeSetAside();

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    void endBatch();

    std::unique_ptr<Impl> impl_;
};

// While any Batch of a store is alive its flushes wait; the outermost one commits once when it ends.
// A Batch must not outlive its store.
class KeyValueStore::Batch {
public:
    Batch(Batch&& other) noexcept;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    Batch& operator=(Batch&&) = delete;
    ~Batch();

private:
    friend class KeyValueStore;
    explicit Batch(KeyValueStore* store) : store_(store) {}

    KeyValueStore* store_;
};

}  // namespace dd
