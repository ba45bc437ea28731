/*
 * Ties the standard containers to one allocator template. A container named here is a different
 * type from its std counterpart with the default allocator, so the two cannot be assigned, moved
 * or swapped into each other.
 */
#pragma once
// The container aliases every subsystem uses; all of them allocate through kelvstl::allocator.
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelvstl {

template <typename T>
using vector = std::vector<T, allocator<T>>;
template <typename T>
using list = std::list<T, allocator<T>>;
template <typename T>
using deque = std::deque<T, allocator<T>>;

// The allocator is given the pair with a const key because that is the map's own value_type; a
// plain pair of K and V would not match it.
template <typename K, typename V, typename Compare = std::less<K>>
using map = std::map<K, V, Compare, allocator<std::pair<const K, V>>>;
template <typename K, typename V, typename Compare = std::less<K>>
using multimap = std::multimap<K, V, Compare, allocator<std::pair<const K, V>>>;
template <typename K, typename Compare = std::less<K>>
using set = std::set<K, Compare, allocator<K>>;

// Keys of type kelvstl::basic_string work with the default Hash because string.h specialises
// std::hash for them.
template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
using hash_map = std::unordered_map<K, V, Hash, Eq, allocator<std::pair<const K, V>>>;
template <typename K, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
using hash_set = std::unordered_set<K, Hash, Eq, allocator<K>>;

} // namespace kelvstl
