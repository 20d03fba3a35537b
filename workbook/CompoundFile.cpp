/*
 * Opens an OLE compound file held wholly in memory and hands out its streams by name. Both
 * constructors fill the byte buffer and then run Load, which reads the header, the sector table
 * (FAT), the directory and the mini stream, in that order, since each is located through the one
 * before. Reading a stream afterwards finds its directory entry and follows a chain of sector
 * numbers, through the FAT for large streams or the mini FAT for small ones. Nothing changes after
 * loading, so the const methods only read this shared state.
 */
#include "workbook/CompoundFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "workbook/LittleEndian.h"

namespace quorvix {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint8_t kStream = 2;
constexpr std::uint8_t kRoot = 5;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

CompoundFile::CompoundFile(const std::filesystem::path& file) {
  // Read whole in one call, into a buffer of the file's size: a byte at a time into a
  // growing vector took most of the opening of a large .xls.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw CompoundFileDamage("el archivo no se puede leer");
  // The file was opened at its end, so the position is its size; reading needs the seek back to 0.
  const std::streamoff size = in.tellg();
  if (size < 0) throw CompoundFileDamage("el archivo no se puede leer");
  bytes_.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes_.data()), size)) {
    throw CompoundFileDamage("el archivo no se puede leer");
  }
  Load();
}

CompoundFile::CompoundFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) { Load(); }

const unsigned char* CompoundFile::Sector(std::uint32_t index) const {
  // The header takes up the first sector's worth of bytes, so sector 0 starts one sector in: with
  // 512-byte sectors, sector 3 starts at 2048. The sum is done in 64 bits because a large index
  // would overflow 32.
  std::uint64_t offset = (std::uint64_t{index} + 1) * sectorSize_;
  if (offset + sectorSize_ > bytes_.size()) throw CompoundFileDamage("un sector queda fuera del archivo");
  return bytes_.data() + offset;
}

// Collects the sector numbers from start to the end mark, each table entry naming the next sector.
// The limit is the number of sectors there are, and it bounds both the numbers and the length of
// the chain.
std::vector<std::uint32_t> CompoundFile::Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                               std::size_t limit) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t current = start; current != kEndOfChain; current = table[current]) {
    // This also catches a chain that runs into a free entry, whose mark is larger than any valid
    // index.
    if (current >= table.size() || current >= limit)
      throw CompoundFileDamage("una cadena de sectores sale del archivo");
    // A chain without repeats cannot hold more sectors than exist, so one that reaches the limit
    // and goes on must be a loop.
    if (chain.size() >= limit) throw CompoundFileDamage("una cadena de sectores vuelve sobre sí misma");
    chain.push_back(current);
  }
  return chain;
}

std::vector<unsigned char> CompoundFile::ReadChain(std::uint32_t start, std::uint64_t size) const {
  std::vector<unsigned char> data;
  if (size == 0) return data;
  // Checked before reserving, so that a damaged size cannot ask for a huge allocation.
  if (size > bytes_.size()) throw CompoundFileDamage("un flujo dice ser mayor que el archivo");
  // Load has padded the buffer to the header plus whole sectors, so this gives the count without
  // the header: 2560 bytes in 512-byte sectors give 2559 / 512 = 4.
  std::size_t sectors = (bytes_.size() - 1) / sectorSize_;
  std::vector<std::uint32_t> chain = Chain(start, fat_, sectors);
  if (std::uint64_t{chain.size()} * sectorSize_ < size) throw CompoundFileDamage("un flujo está incompleto");
  data.reserve(static_cast<std::size_t>(size));
  for (std::uint32_t sector : chain) {
    // The last sector is taken only in part: a stream of 1000 bytes takes 512 and then 488.
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(sectorSize_, size - data.size()));
    const unsigned char* p = Sector(sector);
    data.insert(data.end(), p, p + take);
    if (data.size() == size) break;
  }
  return data;
}

void CompoundFile::Load() {
  if (bytes_.size() < 512 || std::memcmp(bytes_.data(), kSignature, sizeof kSignature) != 0)
    throw CompoundFileDamage("no es un archivo compuesto OLE");
  const unsigned char* header = bytes_.data();
  std::uint16_t major = U16(header + 0x1A);
  std::uint16_t shift = U16(header + 0x1E);
  // The shifts are powers of two: 9 gives sectors of 512 bytes and 12 gives 4096. The mini sector
  // shift must be 6, to agree with kMiniSectorSize.
  if ((shift != 9 && shift != 12) || U16(header + 0x20) != 6)
    throw CompoundFileDamage("la cabecera del archivo compuesto no es válida");
  sectorSize_ = 1u << shift;
  miniCutoff_ = U32(header + 0x38);
  std::uint32_t fatCount = U32(header + 0x2C);
  std::uint32_t firstDirectory = U32(header + 0x30);
  std::uint32_t firstMiniFat = U32(header + 0x3C);
  std::uint32_t firstDifat = U32(header + 0x44);

  if (bytes_.size() < sectorSize_) throw CompoundFileDamage("el archivo está truncado");
  // A last sector cut short reads as if padded with zeros.
  std::size_t sectors = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
  // For 1300 bytes and 512-byte sectors, the count is 1299 / 512 = 2 and the buffer grows to 1536.
  bytes_.resize((sectors + 1) * std::size_t{sectorSize_}, 0);
  // The padding may have moved the bytes.
  header = bytes_.data();
  if (fatCount > sectors) throw CompoundFileDamage("la tabla de sectores es mayor que el archivo");

  std::vector<std::uint32_t> fatSectors;
  // The header itself lists up to 109 FAT sectors; the numbers of the rest are in the chain of
  // DIFAT sectors read below.
  for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
    fatSectors.push_back(U32(header + 0x4C + std::size_t{4} * i));
  // The last number of a DIFAT sector links to the next one, which leaves 127 FAT sector numbers
  // in 512 bytes.
  std::size_t perDifat = sectorSize_ / 4 - 1;
  std::size_t visited = 0;
  for (std::uint32_t next = firstDifat; fatSectors.size() < fatCount && next != kEndOfChain && next != kFree;) {
    if (++visited > sectors) throw CompoundFileDamage("la tabla de sectores vuelve sobre sí misma");
    const unsigned char* p = Sector(next);
    for (std::size_t j = 0; j < perDifat && fatSectors.size() < fatCount; ++j) fatSectors.push_back(U32(p + 4 * j));
    next = U32(p + 4 * perDifat);
  }
  if (fatSectors.size() < fatCount) throw CompoundFileDamage("falta parte de la tabla de sectores");
  fat_.reserve(std::size_t{fatCount} * (sectorSize_ / 4));
  for (std::uint32_t sector : fatSectors) {
    const unsigned char* p = Sector(sector);
    for (std::uint32_t j = 0; j < sectorSize_ / 4; ++j) fat_.push_back(U32(p + std::size_t{4} * j));
  }

  for (std::uint32_t sector : Chain(firstDirectory, fat_, sectors)) {
    const unsigned char* p = Sector(sector);
    for (std::size_t k = 0; k < sectorSize_ / kEntrySize; ++k, p += kEntrySize) {
      Entry entry;
      // The length is in bytes and counts the closing null, so "Workbook" has 18 bytes, 9 units,
      // and the loop copies 8. Writing the test as u + 1 < units keeps a length of 0 from wrapping
      // around.
      std::size_t units = std::min<std::size_t>(U16(p + 0x40), 64) / 2;
      for (std::size_t u = 0; u + 1 < units; ++u) {
        std::uint16_t c = U16(p + 2 * u);
        entry.name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      }
      entry.type = p[0x42];
      entry.start = U32(p + 0x74);
      // In version 3 files the upper half of the size field may hold garbage, so only the lower 32
      // bits count.
      entry.size = major == 3 ? U32(p + 0x78) : U64(p + 0x78);
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_.empty() || entries_[0].type != kRoot) throw CompoundFileDamage("falta la entrada raíz del directorio");

  const Entry& root = entries_[0];
  if (root.size > 0) {
    // The root entry's own data is the mini stream. It is read through the FAT whatever its size,
    // since the small streams are cut out of it.
    miniStream_ = ReadChain(root.start, root.size);
    // A free mark here means there is no mini FAT; taken as an end mark it gives an empty chain
    // instead of an error.
    for (std::uint32_t sector : Chain(firstMiniFat == kFree ? kEndOfChain : firstMiniFat, fat_, sectors)) {
      const unsigned char* p = Sector(sector);
      for (std::uint32_t j = 0; j < sectorSize_ / 4; ++j) miniFat_.push_back(U32(p + std::size_t{4} * j));
    }
  }
}

const CompoundFile::Entry* CompoundFile::Find(std::string_view name) const {
  // The first match in directory order wins, whatever storage it belongs to. The pointer stays
  // valid because the entries do not change after Load.
  for (const Entry& entry : entries_)
    if (entry.type == kStream && SameName(entry.name, name)) return &entry;
  return nullptr;
}

bool CompoundFile::HasStream(std::string_view name) const { return Find(name) != nullptr; }

std::optional<std::vector<unsigned char>> CompoundFile::ReadStream(std::string_view name) const {
  const Entry* entry = Find(name);
  if (entry == nullptr) return std::nullopt;
  if (entry->size >= miniCutoff_) return ReadChain(entry->start, entry->size);

  std::vector<unsigned char> data;
  if (entry->size == 0) return data;
  // Only whole mini sectors count. As Chain refuses any number at or past this limit, the pointer
  // computed below stays within the mini stream.
  std::size_t miniSectors = miniStream_.size() / kMiniSectorSize;
  std::vector<std::uint32_t> chain = Chain(entry->start, miniFat_, miniSectors);
  if (std::uint64_t{chain.size()} * kMiniSectorSize < entry->size) throw CompoundFileDamage("un flujo está incompleto");
  data.reserve(static_cast<std::size_t>(entry->size));
  for (std::uint32_t sector : chain) {
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kMiniSectorSize, entry->size - data.size()));
    const unsigned char* p = miniStream_.data() + std::size_t{sector} * kMiniSectorSize;
    data.insert(data.end(), p, p + take);
    if (data.size() == entry->size) break;
  }
  return data;
}

}  // namespace quorvix
