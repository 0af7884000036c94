/*
 * Holds the query results that both engines return, plus two helpers the engines share. A Rows
 * keeps one list of column names and hands each Row a shared pointer to it, so a value is found by
 * name first and position second. The typed getters all go through that lookup and then convert
 * what the variant holds, throwing where no conversion fits.
 */
#include "server/core/storage/database.h"

#include <cassert>
#include <cstdio>
#include <stdexcept>

namespace wz::server {

Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

std::size_t Row::index_of(std::string_view column) const {
    // The first match wins: when a join yields two columns of one name, the later one is reachable
    // only by position through at().
    for (std::size_t i = 0; i < columns_->size(); ++i)
        if ((*columns_)[i] == column) return i;
    // Asserts are off in our builds; a wrong name must not read another column.
    throw std::logic_error("Row: no column '" + std::string(column) +
                           "'; name it as the SELECT list does (use AS for expressions)");
}

const Value& Row::operator[](std::string_view column) const { return values_.at(index_of(column)); }

bool Row::is_null(std::string_view column) const {
    return std::holds_alternative<std::nullptr_t>((*this)[column]);
}

std::int64_t Row::get_int(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    throw std::logic_error("Row::get_int: column '" + std::string(column) +
                           "' is NULL or text; use get_optional_int or fix the column");
}

double Row::get_double(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    throw std::logic_error("Row::get_double: column '" + std::string(column) + "' is NULL or text");
}

std::string Row::get_string(std::string_view column) const {
    const Value& v = (*this)[column];
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        char buf[64];
        // 17 significant digits are enough to read the same double back, at the price of text such
        // as 0.10000000000000001 for 0.1.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    throw std::logic_error("Row::get_string: column '" + std::string(column) +
                           "' is NULL; use get_optional_string");
}

std::optional<std::int64_t> Row::get_optional_int(std::string_view column) const {
    // Only NULL becomes nullopt. An unknown column still throws from the lookup, and text still
    // throws from get_int.
    if (is_null(column)) return std::nullopt;
    return get_int(column);
}

std::optional<std::string> Row::get_optional_string(std::string_view column) const {
    if (is_null(column)) return std::nullopt;
    return get_string(column);
}

Rows::Rows(std::vector<std::string> columns)
    : columns_(std::make_shared<const std::vector<std::string>>(std::move(columns))) {}

void Rows::add(std::vector<Value> values) {
    assert(values.size() == columns_->size() && "Rows::add: one value per column");
    // Copies the pointer, not the names, so a Row copied out stays usable after its Rows is gone.
    rows_.emplace_back(columns_, std::move(values));
}

std::string sql_for_messages(std::string_view sql) {
    std::string out(sql.substr(0, 80));
    for (char& c : out)
        if (c == '\n' || c == '\t') c = ' ';
    if (sql.size() > 80) out += "...";
    return out;
}

// Turning a throw into a status lets the engine carry on to its rollback: a get_int on a NULL
// inside a body ends as a failed transaction instead of unwinding past it.
wz::Status run_transaction_body(const std::function<wz::Status(Database&)>& body, Database& db) {
    try {
        return body(db);
    } catch (const std::exception& e) {
        return wz::failure(std::string("transaction body threw: ") + e.what());
    } catch (...) {
        return wz::failure("transaction body threw");
    }
}

}  // namespace wz::server
