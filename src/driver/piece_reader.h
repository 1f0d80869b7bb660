#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "driver/source_piece.h"
#include "source/source_stream.h"

namespace quillmark {

/// Reads the source a piece at a time into a ring of slots, piece n into slot n % slots: on
/// the caller's thread one piece at a time, and once started apart on a thread of its own,
/// ahead of the scan as far as the slots that the scan has freed allow.
class PieceReader {
 public:
  /// `first` and `most`: the bytes of the first piece, each next one twice as large up to
  /// `most`; `part_bytes`: the parts its lines are cut into.
  PieceReader(SourceStream& source, PieceRecorder& recorder,
              std::span<const std::unique_ptr<SourcePiece>> slots, size_t first, size_t most,
              size_t part_bytes);
  ~PieceReader() { Stop(); }
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  /// Reads the next piece on the caller's thread; before Start only.
  void ReadNext();
  /// Reads on from here on a thread of its own.
  void Start();
  /// Stops a reading apart, after the piece it is reading.
  void Stop();
  bool Started() const { return reader_.joinable(); }

  /// How far the reading has come: the pieces read, and whether the last of them holds the
  /// input's end or the reading's failure.
  struct Progress {
    size_t count = 0;
    bool ended = false;
  };
  Progress Now() { return WaitBeyond(0); }
  /// Progress once more than `count` pieces are read, or the last one is; waits for that
  /// when started. Throws what stopped the reader's thread.
  Progress WaitBeyond(size_t count);
  /// The bytes of lines read so far; before Start only.
  size_t Bytes() const { return bytes_; }
  /// The scan is done with the pieces before `number`: their slots may be read into.
  void Free(size_t number);

 private:
  void ReadInto(SourcePiece& piece);
  void Work();

  SourceStream& source_;
  PieceRecorder& recorder_;
  std::span<const std::unique_ptr<SourcePiece>> slots_;
  size_t goal_;
  size_t most_;
  size_t part_bytes_;
  size_t bytes_ = 0;

  // Shared with the reading thread under the mutex.
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t count_ = 0;
  size_t freed_ = 0;  // the pieces whose slots are free again
  bool ended_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread reader_;
};

}  // namespace quillmark
