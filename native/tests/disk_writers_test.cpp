// The writers between a pending file and its descriptor: the thread that writes while the next
// bytes are produced, and the one that flushes while they are written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "files/background_writer.h"
#include "files/flushing_sink.h"
#include "test_support.h"

namespace hc {
namespace {

namespace fs = std::filesystem;
using testing::MemorySink;

// Bytes that differ from one position to the next, so that a lost, doubled or reordered piece
// shows.
std::string content_of(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242U;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// Writes `content` to `sink` `piece` bytes at a time.
void write_in_pieces(ByteSink& sink, std::string_view content, std::size_t piece) {
  for (std::size_t at = 0; at < content.size(); at += piece) {
    const std::string_view part = content.substr(at, piece);
    sink.write(std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
  }
}

// Takes `limit` bytes, then fails as a full disk does.
class FillingSink : public ByteSink {
 public:
  explicit FillingSink(std::size_t limit) : limit_(limit) {}
  void write(std::span<const std::uint8_t> bytes) override {
    if (taken_ + bytes.size() > limit_) {
      throw std::system_error(ENOSPC, std::generic_category(), "cannot write");
    }
    taken_ += bytes.size();
  }

 private:
  std::size_t limit_;
  std::size_t taken_ = 0;
};

TEST(BackgroundWriter, PassesOnEveryByteInOrder) {
  constexpr std::size_t kBuffer = BackgroundWriter::kBufferSize;
  const struct {
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {0, 1},                              // nothing at all
      {1000, 1000},                        // short: never handed over
      {kBuffer, 1 << 16},                  // exactly one buffer
      {5 * kBuffer + 5, 1 << 16},          // several, and a rest
      {4 * kBuffer + 3, 7777},             // pieces that straddle the buffers
      {3 * kBuffer / 2, 3 * kBuffer / 2},  // one piece larger than a buffer
  };
  for (const auto& [size, piece] : cases) {
    const std::string content = content_of(size);
    MemorySink sink;
    BackgroundWriter writer(sink);
    write_in_pieces(writer, content, piece);
    writer.finish();
    EXPECT_EQ(sink.bytes_, content) << size << " bytes in pieces of " << piece;
    // Finished part-way, it goes on where it was.
    write_in_pieces(writer, content, piece);
    writer.finish();
    EXPECT_EQ(sink.bytes_, content + content) << size << " bytes written twice";
  }
}

TEST(BackgroundWriter, TheSinksFailureReachesTheWriter) {
  constexpr std::size_t kBuffer = BackgroundWriter::kBufferSize;
  const std::string content = content_of(8 * kBuffer);
  const struct {
    std::size_t room;
    std::size_t size;
  } cases[] = {
      {0, 100},                       // written on finishing
      {0, content.size()},            // the first buffer fails
      {2 * kBuffer, content.size()},  // a later one does
  };
  for (const auto& [room, size] : cases) {
    FillingSink sink(room);
    BackgroundWriter writer(sink);
    try {
      write_in_pieces(writer, std::string_view(content).substr(0, size), 1 << 16);
      writer.finish();
      ADD_FAILURE() << size << " bytes into room for " << room << " did not fail";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), ENOSPC);
    }
    // What was lost stays lost.
    EXPECT_THROW(writer.finish(), std::system_error) << size << " bytes into room for " << room;
  }
}

TEST(BackgroundWriter, DroppedUnfinishedItHasWrittenABeginningOfTheContent) {
  // Not a whole number of buffers, so that the last bytes are never handed over.
  const std::string content = content_of(6 * BackgroundWriter::kBufferSize + 5);
  MemorySink sink;
  {
    BackgroundWriter writer(sink);
    write_in_pieces(writer, content, 1 << 16);
  }
  EXPECT_LT(sink.bytes_.size(), content.size());
  EXPECT_TRUE(content.starts_with(sink.bytes_));
}

TEST(FlushingSink, WritesTheFileWholeWhileFlushingIt) {
  std::string pattern = (fs::temp_directory_path() / "hc-flushing-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  // Past a flush, so that the file is flushed while it grows.
  const std::string content = content_of(std::size_t{40} << 20);
  {
    FlushingSink sink(fd, "cannot write");
    write_in_pieces(sink, content, 1 << 16);
    sink.finish();
  }
  ::close(fd);
  std::ifstream file(pattern, std::ios::binary);
  const std::string written(std::istreambuf_iterator<char>(file), {});
  fs::remove(pattern);
  EXPECT_TRUE(written == content) << written.size() << " bytes of " << content.size();
}

TEST(FlushingSink, AFlushThatFailedInTheBackgroundFailsTheFinish) {
  // A pipe takes writes but cannot be flushed, as a disk that fails its flushes.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::jthread drain([reader = ends[0]] {
    char buffer[1 << 16];
    while (::read(reader, buffer, sizeof buffer) > 0) {
    }
    ::close(reader);
  });
  {
    FlushingSink sink(ends[1], "cannot write into the pipe");
    write_in_pieces(sink, content_of(std::size_t{40} << 20), 1 << 16);
    try {
      sink.finish();
      ADD_FAILURE() << "the failed flush was not reported";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code().value(), EINVAL);
      EXPECT_TRUE(std::string(error.what()).starts_with("cannot write into the pipe"))
          << error.what();
    }
  }
  ::close(ends[1]);
}

}  // namespace
}  // namespace hc
