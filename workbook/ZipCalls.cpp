/*
 * Keeps a pointer to the libzip call table in use; a ScopedZipCallTable redirects it to its own
 * copy and later restores the previous one, so nested scopes must end in reverse order.
 */
#include "workbook/ZipCalls.h"

#include <utility>

namespace quorvix {
namespace {

constexpr ZipCallTable kReal = {&::zip_open, &::zip_fopen_index, &::zip_fread};

// Replaced only by a test's ScopedZipCallTable.
const ZipCallTable* current = &kReal;

}  // namespace

const ZipCallTable& RealZipCalls() { return kReal; }

const ZipCallTable& ZipCalls() { return *current; }

ScopedZipCallTable::ScopedZipCallTable(const ZipCallTable& calls)
    : calls_(calls), previous_(std::exchange(current, &calls_)) {}

ScopedZipCallTable::~ScopedZipCallTable() { current = previous_; }

}  // namespace quorvix
