#pragma once
// What every SDK component is: an id and the steps of the one life cycle the core drives it
// through. A component overrides only the steps it needs; the others do nothing.
//
//   setup     prepares the component without other components (lookups are refused then)
//   restore   runs once every component is set up; it may use the others
//   suspend   the application went to the background
//   resume    it came back
//   cleanup   releases what depends on other components, which are still reachable
//   teardown  releases the rest without other components
namespace Zazi::Vanta {

class VantaComponent {
public:
    virtual ~VantaComponent() = default;
    virtual const char* getComponentId() const = 0;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};

} // namespace Zazi::Vanta
