// How the tool (and the Python helper, which compiles the same C file) read
// whole files, and how they name them in reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_names.h"
#include "text_file.h"
#include "whole_file.h"

namespace {

// A directory made fresh under /tmp for one test and removed with everything in it when the object
// goes out of scope, so each test's files stay apart from the others'.
class scratch_folder {
public:
    scratch_folder() {
        char name[] = "/tmp/zarn_files_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~scratch_folder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    // Creates or truncates the named file with exactly these bytes and returns its full path;
    // writing the same name again replaces the content, which the growth test uses to reset the
    // file each round.
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = path_ + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        return path;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The reserve callback given to the loaders: context is the vector that receives the bytes, grown
// to at least capacity and never shrunk, so it can end larger than the data; the length read comes
// back separately.
uint8_t* reserve_in(void* context, uint64_t capacity) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(context);
    if (bytes.size() < capacity) bytes.resize(capacity);
    return bytes.data();
}

TEST(WholeFile, ReadsARegularFileAndRefusesEverythingElse) {
    scratch_folder folder;
    const std::string text = folder.file("map.beatmap", "osu file format v14\n");
    const std::string fifo = folder.path() + "/pipe.beatmap";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The text file holds 20 bytes, so a limit of 20 reads it and 19 refuses it; a missing path
    // and a directory give plain errno values, while a pipe and a device get codes of their own.
    struct {
        std::string path;
        uint64_t limit;
        int problem;
    } cases[] = {
        {text, WHOLE_FILE_DEFAULT_LIMIT, 0},
        {text, 20, 0},  // the limit is the longest length read
        {text, 19, whole_file_too_large},
        {fifo, WHOLE_FILE_DEFAULT_LIMIT, whole_file_fifo},  // returns at once: no writer is waited for
        {"/dev/zero", WHOLE_FILE_DEFAULT_LIMIT, whole_file_character_device},
        {folder.path(), WHOLE_FILE_DEFAULT_LIMIT, EISDIR},
        {folder.path() + "/missing", WHOLE_FILE_DEFAULT_LIMIT, ENOENT},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        // Starting at 99 proves the loader writes 0 on every failure rather than leaving the
        // length untouched.
        uint64_t length = 99;
        EXPECT_EQ(whole_file_load(c.path.c_str(), c.limit, reserve_in, &bytes, &length), c.problem) << c.path;
        EXPECT_EQ(length, c.problem == 0 ? 20u : 0u) << c.path;
    }
}

TEST(WholeFile, AFileThatGrewIsReportedAndOneThatShrankGivesWhatItHolds) {
    scratch_folder folder;
    const std::string path = folder.file("map.beatmap", std::string(1000, 'x'));
    for (const bool grow : {true, false}) {
        // Rewriting 1000 bytes undoes the resize left by the previous round.
        folder.file("map.beatmap", std::string(1000, 'x'));
        whole_file file;
        ASSERT_EQ(whole_file_open(path.c_str(), WHOLE_FILE_DEFAULT_LIMIT, &file), 0);
        ASSERT_EQ(file.size, 1000u);
        // The size recorded at open stays 1000 while the file on disk becomes 1500 or 400 bytes.
        ASSERT_EQ(::truncate(path.c_str(), grow ? 1500 : 400), 0);  // a writer at work after the open
        std::vector<uint8_t> bytes(file.size);
        uint64_t length = 0;
        EXPECT_EQ(whole_file_read(&file, bytes.data(), &length), grow ? whole_file_grew : 0);
        // A shrunk file is no error: the read gives the 400 bytes it still holds.
        if (!grow) EXPECT_EQ(length, 400u);
    }
}

TEST(WholeFile, AStreamIsReadToItsEndOrStoppedPastTheLimit) {
    // One limit above the 250000 bytes written and one below them.
    for (const uint64_t limit : {uint64_t{300000}, uint64_t{200000}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string bytes(250000, 'y');  // more than a pipe holds: read while written
        if (::fork() == 0) {
            ::close(ends[0]);
            ssize_t written = 0;
            while (written < static_cast<ssize_t>(bytes.size())) {
                const ssize_t n = ::write(ends[1], bytes.data() + written, bytes.size() - written);
                if (n <= 0) break;
                written += n;
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        std::vector<uint8_t> read;
        uint64_t length = 0;
        // The parent closed its write end first, so the stream reaches its end once the child
        // exits; with that end still open the 300000 case would never finish.
        const int problem = whole_stream_load(ends[0], limit, reserve_in, &read, &length);
        ::close(ends[0]);
        int status = 0;
        ::wait(&status);
        if (limit > bytes.size()) {
            EXPECT_EQ(problem, 0);
            EXPECT_EQ(length, bytes.size());
        } else {
            EXPECT_EQ(problem, whole_file_too_large);
            EXPECT_EQ(length, limit + 1);  // never more than one byte past the limit
        }
    }
}

// K, G and t multiply by 2^10, 2^30 and 2^40, in upper or lower case; a trailing B, an unknown
// letter, a sign, empty text and 99999999999T (about 1.1 × 10^23, past 64 bits) are refused.
TEST(ToolSizes, TakeBytesAndPowersOf1024) {
    struct {
        const char* text;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {"0", true, 0},       {"1048576", true, 1 << 20}, {"64K", true, 64 << 10},  {"3G", true, 3ull << 30},
        {"2t", true, 2ull << 40}, {"", false, 0},          {"-1", false, 0},         {"12Q", false, 0},
        {"1KB", false, 0},    {"99999999999T", false, 0},
    };
    for (const auto& c : cases) {
        // Starting at 7 catches a success that leaves the value alone; after a refusal the value
        // is not checked.
        uint64_t bytes = 7;
        EXPECT_EQ(zarn_tool::parse_size(c.text, bytes), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

// Tab, newline and DEL are printed as \xNN yet keep a name valid UTF-8; a lone 0xff, an overlong
// NUL, an encoded surrogate, a cut sequence and a code point past U+10FFFF make it invalid and are
// escaped byte by byte.
TEST(ToolNames, ControlBytesAndBytesThatAreNotUtf8AreEscaped) {
    struct {
        std::string name;
        bool utf8;
        std::string printed;
    } cases[] = {
        {"plain.beatmap", true, "plain.beatmap"},
        {"line\nend\t.beatmap", true, "line\\x0aend\\x09.beatmap"},
        {"del\x7f", true, "del\\x7f"},
        {"caf\xc3\xa9 \xf0\x9f\x8e\xb5", true, "caf\xc3\xa9 \xf0\x9f\x8e\xb5"},
        {"bad\xff", false, "bad\\xff"},
        {"overlong\xc0\x80", false, "overlong\\xc0\\x80"},
        {"surrogate\xed\xa0\x80", false, "surrogate\\xed\\xa0\\x80"},
        {"cut\xe2\x82", false, "cut\\xe2\\x82"},
        {"beyond\xf4\x90\x80\x80", false, "beyond\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn_tool::is_utf8(c.name), c.utf8) << c.printed;
        EXPECT_EQ(zarn_tool::printable_name(c.name), c.printed);
        zarn_tool::json record = zarn_tool::json::object();
        zarn_tool::put_name(record, "file", c.name);
        // put_name adds file_hex exactly when the name is not valid UTF-8; a valid name is stored
        // under the key unchanged.
        EXPECT_EQ(record.contains("file_hex"), !c.utf8) << c.printed;
        if (c.utf8) EXPECT_EQ(record["file"], c.name);
    }
    zarn_tool::json record = zarn_tool::json::object();
    zarn_tool::put_name(record, "file", "a\xff");
    // The raw bytes as lowercase hex: 'a' is 61 and 0xff is ff.
    EXPECT_EQ(record["file_hex"], "61ff");
}

}  // namespace
