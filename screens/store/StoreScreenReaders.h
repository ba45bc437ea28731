#pragma once
// Keeps the store screens' reader registrations in the program: true once every reader of the
// store screens is registered with the object factory.
namespace Zazi::RivoriApp {

bool StoreScreenReadersRegistered();

} // namespace Zazi::RivoriApp
