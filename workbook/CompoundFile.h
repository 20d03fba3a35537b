#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// A compound file whose structure does not hold together.
class CompoundFileDamage : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A read-only view of an OLE compound file (the container of .xls workbooks, and of
// password-protected .xlsx packages): its streams by name. Every sector number, chain
// and size is checked against the file, so a damaged file throws CompoundFileDamage and
// never loops or reads out of bounds.
class CompoundFile {
public:
  static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

  // Reads the whole file; the content is kept while the object lives.
  explicit CompoundFile(const std::filesystem::path& file);
  // Over bytes already in memory.
  explicit CompoundFile(std::vector<unsigned char> bytes);

  // A stream anywhere in the file, its name compared without regard to ASCII case.
  bool HasStream(std::string_view name) const;
  std::optional<std::vector<unsigned char>> ReadStream(std::string_view name) const;

private:
  struct Entry {
    std::string name;  // ASCII letters as they are, others as '?'
    std::uint8_t type;
    std::uint32_t start;
    std::uint64_t size;
  };

  void Load();
  std::vector<std::uint32_t> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                   std::size_t limit) const;
  std::vector<unsigned char> ReadChain(std::uint32_t start, std::uint64_t size) const;
  const unsigned char* Sector(std::uint32_t index) const;
  const Entry* Find(std::string_view name) const;

  std::vector<unsigned char> bytes_;
  std::uint32_t sectorSize_ = 512;
  std::uint32_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<unsigned char> miniStream_;
  std::vector<Entry> entries_;
};

}  // namespace quorvix
