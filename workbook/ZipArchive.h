#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace quorvix {

// A failure of the zip layer with libzip's error code (ZIP_ER_*) and its description.
class ZipFailure : public std::runtime_error {
public:
  ZipFailure(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int Code() const noexcept { return code_; }

private:
  int code_;
};

class ZipEntry;

// A zip archive opened read-only, with its consistency checked. The file is never
// written or locked; it is released without writing anything back.
class ZipArchive {
public:
  explicit ZipArchive(const std::filesystem::path& file);
  ~ZipArchive();
  ZipArchive(ZipArchive&& other) noexcept;
  ZipArchive& operator=(ZipArchive&& other) noexcept;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The entry of that name, letter case ignored (package part names are case-insensitive).
  std::optional<std::uint64_t> Locate(const std::string& name) const;
  ZipEntry Open(std::uint64_t index) const;

private:
  zip* archive_ = nullptr;
};

// One entry being read; closed when the object goes. It may inflate to what it says it
// holds, and to at most kMaxInflation times its compressed size beyond the first
// kFreeInflation bytes: a part out of all proportion (a zip bomb) fails early, not when
// memory runs out.
class ZipEntry {
public:
  static constexpr std::uint64_t kMaxInflation = 100;
  static constexpr std::uint64_t kFreeInflation = std::uint64_t{16} << 20;

  ZipEntry(zip_file* file, std::string name, std::uint64_t allowed)
      : file_(file), name_(std::move(name)), allowed_(allowed) {}
  ~ZipEntry();
  ZipEntry(ZipEntry&& other) noexcept;
  ZipEntry& operator=(ZipEntry&& other) noexcept;
  ZipEntry(const ZipEntry&) = delete;
  ZipEntry& operator=(const ZipEntry&) = delete;

  const std::string& Name() const noexcept { return name_; }
  // Up to size bytes; 0 at the end. Throws ZipFailure when the data is damaged (a CRC
  // mismatch, a broken deflate stream) or inflates out of proportion.
  std::size_t Read(void* buffer, std::size_t size);

private:
  zip_file* file_ = nullptr;
  std::string name_;
  std::uint64_t allowed_ = 0;
  std::uint64_t read_ = 0;
};

}  // namespace quorvix
