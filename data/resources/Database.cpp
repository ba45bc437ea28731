/*
 * Defines the interface's destructor and its default header stamp of 0.
 */
#include "data/resources/Database.h"

namespace Zazi::ResourceMan {

Database::~Database() = default;

uint32_t Database::GetHeaderStamp() const { return 0; }

} // namespace Zazi::ResourceMan
