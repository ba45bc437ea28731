// The window's whole frame with its drawing at 640x1136 on an EGL pbuffer (SDL's offscreen driver,
// Mesa's llvmpipe where there is no GPU): the busiest board there is, in frenzy with a finisher
// playing and score pop-ups flying, beside the calm board of a game's first seconds in the same
// run, each at the control a new player plays (one-touch: the piece's placements drawn as numbered
// ghosts, and the cycle button) and at swipe (one ghost where the piece would land, no cycle
// button), the picture the benchmark drew before one-touch became a new player's control. Each
// frame ends with glFinish so that the software rasteriser's fill, done on its own threads, is
// inside the frame, and the time counted is the whole process's CPU.
//
// Counters:
//  - fragments_per_pixel: fragments rasterised into the window per pixel of it, averaged over the
//    last frames. The bench stands between the program and the GL library's two draw calls: while
//    it counts, every draw into the window also increments the stencil (on depth pass and fail
//    alike); after the frame the stencil's eight bits are summed into the red channel with eight
//    additive full-screen quads and read back. Draws into an offscreen framebuffer are not counted,
//    and the window's stencil is kept from the game's clears while a frame is counted.
//  - peak_mb: the process's peak resident memory (VmHWM) after the frames; the peak of the whole
//    process so far, so a case's own figure comes from running it alone (--benchmark_filter).
//  - resident_mb: what is resident after the frames (VmRSS), and the same by owner:
//    heap_mb the game's heap (its core blocks and direct mappings: scenes, kept pictures, the
//    text library's glyph caches, what it holds for reuse), libc_mb what the C library's malloc
//    has handed out (the GL driver's textures, glyph atlases and buffers, FreeType, the audio
//    library) and libc_free_mb what it holds free for reuse, driver_code_mb the GL driver's
//    resident code (Mesa and the LLVM it compiles shaders with), file_mb every resident file
//    page (the driver's code among them) and anon_mb every private anonymous page.
// With VUDUDA_BENCH_DRAWS set, the last counted frame lists each draw into the window with the
// fragments it made, its program, texture, blending, the board layer whose vertices it reads
// (-1: none, a text or UI draw, or the copy of the board's still layers' picture, which holds
// the layers from the covering one that were not drawn one by one) and the return addresses of
// its callers (offsets into the executable, for addr2line); then the fragments of each layer
// summed, and before the frame each shown fragment of the board's layers with its box, corner
// alpha and opaque marks.
// With VUDUDA_BENCH_SHOTS set to a folder, the last measured frame of each case is saved there as
// a PNG, to compare the pictures of two builds.
#include "BenchHost.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/BasePowerUpAnimationView.h"
#include "board/MeshManager.h"
#include "engine3d/scene/CMeshExtBuffer.h"
#include "data/io/AppFolders.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FinisherPowerShower.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

bool gCounting = false;
// Each launched game has a GL context of its own: the counting program is made again in it.
int gContext = 0;

// Every draw into the window adds one to the stencil of each fragment it makes.
void BeginCountedDraw() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0) return;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
}

void EndCountedDraw() { glDisable(GL_STENCIL_TEST); }

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

double ReadFragmentsPerPixel(bool keepStencil = false);

// With VUDUDA_BENCH_DRAWS set, the counted frames list each draw into the window with the
// fragments it made (a fraction of the window), its program, texture, blending and callers.
bool gListing = false;
double gListed = 0.0;
int gDrawIndex = 0;
// The fragments of the listed frame by board layer (-1: draws of no layer).
std::map<int, double> gLayerFragments;

void ListDraw(GLenum mode, GLsizei count) {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint program = 0;
    GLint texture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    const bool blend = glIsEnabled(GL_BLEND);
    const bool depth = glIsEnabled(GL_DEPTH_TEST);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    if (framebuffer != 0) {
        std::printf("draw %d fb=%d mode=%u n=%d prog=%d tex=%d blend=%d\n", gDrawIndex++, framebuffer, mode, count, program, texture, blend);
        return;
    }
    gCounting = false;
    const double total = ReadFragmentsPerPixel(true);
    gCounting = true;
    // Which board layer it is: the mesh manager's layer whose vertices the draw reads.
    int layer = -1, blendKind = -1;
    if (Zazi::RivoriApp::MeshManager::HasInstance()) {
        Zazi::RivoriApp::MeshManager* meshes = Zazi::RivoriApp::MeshManager::GetInstance();
        for (GLuint attribute = 0; attribute < 8 && layer < 0; ++attribute) {
            GLint enabled = 0;
            glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            if (!enabled || !pointer) continue;
            for (int32_t l = 0; l < meshes->GetLayerCount() && layer < 0; ++l) {
                const Zazi::RivoriApp::MergedMeshInfo* info = meshes->GetLayer(l);
                if (!info || !info->mBuffer || !info->mBuffer->getVertices()) continue;
                const auto* begin = static_cast<const char*>(info->mBuffer->getVertices());
                const auto* end = begin + static_cast<size_t>(info->mBuffer->getVertexCount()) * sizeof(Zazi::RivoriApp::MergedVertex);
                if (static_cast<const char*>(pointer) >= begin && static_cast<const char*>(pointer) < end) {
                    layer = l;
                    blendKind = info->mBlendKind;
                }
            }
        }
    }
    void* callers[8] = {};
    const int depthOfStack = backtrace(callers, 8);
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&ListDraw), &info);
    std::printf("draw %d frags=%.4f mode=%u n=%d prog=%d tex=%d blend=%d(%x,%x) depth=%d layer=%d kind=%d at", gDrawIndex++,
                total - gListed, mode, count, program, texture, blend, src, dst, depth, layer, blendKind);
    for (int i = 2; i < depthOfStack; ++i)
        std::printf(" %#lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(callers[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    std::printf("\n");
    gLayerFragments[layer] += total - gListed;
    gListed = total;
}

// The shown fragments of each board layer drawn in the listed frame: their boxes in board units,
// corner alpha and whether their pictures are vouched opaque.
void ListLayers() {
    namespace RA = Zazi::RivoriApp;
    if (!RA::MeshManager::HasInstance()) return;
    RA::MeshManager* meshes = RA::MeshManager::GetInstance();
    for (int32_t i = 0; i < meshes->GetFragmentCount(); ++i) {
        const RA::RequestedFragmentInfo* f = meshes->GetFragment(i);
        const RA::MergedMeshInfo* info = meshes->GetLayer(f->mLayer);
        if (!info || !info->mBuffer || f->mVertexCount == 0 || f->mFirstVertex < 0 ||
            static_cast<uint32_t>(f->mFirstVertex) + f->mVertexCount > info->mBuffer->getVertexCount())
            continue;
        const auto* v = static_cast<const RA::MergedVertex*>(info->mBuffer->getVertices()) + f->mFirstVertex;
        if (v[0].mX <= RA::MeshManager::kParkedBelow) continue;
        int left = v[0].mX, right = left, top = v[0].mY, bottom = top;
        unsigned alphaMin = 255, alphaMax = 0;
        for (uint32_t k = 0; k < f->mVertexCount; ++k) {
            left = std::min<int>(left, v[k].mX);
            right = std::max<int>(right, v[k].mX);
            top = std::min<int>(top, v[k].mY);
            bottom = std::max<int>(bottom, v[k].mY);
            alphaMin = std::min(alphaMin, v[k].Color() >> 24);
            alphaMax = std::max(alphaMax, v[k].Color() >> 24);
        }
        std::printf("layer %d frag %d verts=%u idx=%u first=%d box=%d,%d-%d,%d (%dx%d) argb=%08x alpha=%u..%u opaque=%d part=%.2f,%.2f,%.2f,%.2f "
                    "uv=%.4f,%.4f %.4fx%.4f rot=%.2f\n",
                    f->mLayer, i, f->mVertexCount, f->mIndexCount, f->mFirstIndex, left, top, right, bottom, right - left,
                    bottom - top, v[0].Color(), alphaMin, alphaMax, f->mOpaque, f->mOpaquePart[0], f->mOpaquePart[1], f->mOpaquePart[2],
                    f->mOpaquePart[3], f->mOffsetU, f->mOffsetV, f->mScaleU, f->mScaleV, f->mRotation);
    }
}

} // namespace

extern "C" {

// The program's draws come here first (the executable's own definitions win over the library's).
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (gCounting) BeginCountedDraw();
    next(mode, first, count);
    if (gCounting) EndCountedDraw();
    if (gCounting && gListing) ListDraw(mode, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    if (gCounting) BeginCountedDraw();
    next(mode, count, type, indices);
    if (gCounting) EndCountedDraw();
    if (gCounting && gListing) ListDraw(mode, count);
}

// Listed too: each clear of the listed frame, with what it clears and the scissor box it keeps to.
void glClear(GLbitfield mask) {
    static const auto next = Next<void (*)(GLbitfield)>("glClear");
    if (gCounting && gListing) {
        GLint framebuffer = 0;
        GLint box[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
        void* callers[8] = {};
        const int depthOfStack = backtrace(callers, 8);
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&ListDraw), &info);
        std::printf("clear fb=%d colour=%d depth=%d stencil=%d scissor=%s%d,%d %dx%d at", framebuffer,
                    (mask & GL_COLOR_BUFFER_BIT) != 0, (mask & GL_DEPTH_BUFFER_BIT) != 0, (mask & GL_STENCIL_BUFFER_BIT) != 0,
                    scissored ? "" : "off ", box[0], box[1], box[2], box[3]);
        for (int i = 1; i < depthOfStack; ++i)
            std::printf(" %#lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(callers[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase)));
        std::printf("\n");
    }
    // The count lives in the window's stencil: a clear of it within the counted frame (a camera
    // clears the stencil with its depth) would drop the fragments drawn before it. The stencil
    // is zeroed before each counted frame instead.
    if (gCounting) {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (framebuffer == 0) mask &= ~static_cast<GLbitfield>(GL_STENCIL_BUFFER_BIT);
    }
    if (mask) next(mask);
}

} // extern "C"

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;

// The window's stencil summed into red, read back: fragments per pixel of the last frame. The GL
// state it changes is put back as the game's renderers left it.
double ReadFragmentsPerPixel(bool keepStencil) {
    static const char* const kVertex = "attribute vec2 aPos; void main() { gl_Position = vec4(aPos, 0.0, 1.0); }";
    static const char* const kFragment = "precision mediump float; uniform float uBit; void main() { gl_FragColor = vec4(uBit, 0.0, 0.0, 1.0); }";
    static GLuint program = 0;
    static GLint programContext = -1;
    if (!program || programContext != gContext) {
        programContext = gContext;
        auto compile = [](GLenum kind, const char* text) {
            GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            return shader;
        };
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
        glBindAttribLocation(program, 0, "aPos");
        glLinkProgram(program);
    }
    GLint oldProgram = 0, oldArray = 0, oldFramebuffer = 0, oldEnabled = 0, oldSize = 0, oldType = 0, oldNormalized = 0,
          oldStride = 0, oldAttribBuffer = 0;
    GLint oldViewport[4] = {};
    void* oldPointer = nullptr;
    GLboolean oldColorMask[4] = {};
    GLint oldBlendSrcRgb = 0, oldBlendDstRgb = 0, oldBlendSrcAlpha = 0, oldBlendDstAlpha = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldArray);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    glGetBooleanv(GL_COLOR_WRITEMASK, oldColorMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &oldBlendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &oldBlendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &oldBlendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &oldBlendDstAlpha);
    const GLboolean oldBlend = glIsEnabled(GL_BLEND);
    const GLboolean oldDepth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean oldCull = glIsEnabled(GL_CULL_FACE);
    const GLboolean oldScissor = glIsEnabled(GL_SCISSOR_TEST);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &oldEnabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &oldSize);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &oldType);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &oldNormalized);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &oldStride);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &oldAttribBuffer);
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &oldPointer);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const float kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const GLint bitUniform = glGetUniformLocation(program, "uBit");
    for (int bit = 0; bit < 8; ++bit) {
        glStencilFunc(GL_EQUAL, 0xFF, 1u << bit);
        glUniform1f(bitUniform, static_cast<float>(1 << bit) / 255.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_STENCIL_TEST);
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint64_t fragments = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) fragments += pixels[i];
    if (!keepStencil) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }

    glUseProgram(static_cast<GLuint>(oldProgram));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
    glColorMask(oldColorMask[0], oldColorMask[1], oldColorMask[2], oldColorMask[3]);
    glBlendFuncSeparate(static_cast<GLenum>(oldBlendSrcRgb), static_cast<GLenum>(oldBlendDstRgb),
                        static_cast<GLenum>(oldBlendSrcAlpha), static_cast<GLenum>(oldBlendDstAlpha));
    (oldBlend ? glEnable : glDisable)(GL_BLEND);
    (oldDepth ? glEnable : glDisable)(GL_DEPTH_TEST);
    (oldCull ? glEnable : glDisable)(GL_CULL_FACE);
    (oldScissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldAttribBuffer));
    glVertexAttribPointer(0, oldSize, static_cast<GLenum>(oldType), static_cast<GLboolean>(oldNormalized), oldStride,
                          oldPointer);
    if (!oldEnabled) glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldArray));
    return static_cast<double>(fragments) / (static_cast<double>(kWidth) * kHeight);
}

// A figure of /proc/self/status in megabytes: VmHWM the peak, VmRSS what is resident now.
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) return std::strtod(line.c_str() + length, nullptr) / 1024.0;
    }
    return 0.0;
}

// Resident megabytes of the file mappings whose path holds one of the names.
double ResidentFileMb(std::initializer_list<const char*> names) {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool counted = false;
    double kb = 0.0;
    while (std::getline(maps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            counted = false;
            for (const char* name : names) counted = counted || line.find(name) != std::string::npos;
        } else if (counted && line.compare(0, 4, "Rss:") == 0) {
            kb += std::strtod(line.c_str() + 4, nullptr);
        }
    }
    return kb / 1024.0;
}

// The resident memory by owner, as counters.
void CountMemoryByOwner(benchmark::State& state) {
    constexpr double kMb = 1024.0 * 1024.0;
    if (Zazi::Allocator::GeneralAllocator* heap = Zazi::Allocator::GetDefaultHeap())
        state.counters["heap_mb"] = static_cast<double>(heap->GetCoreSize() + heap->GetDirectMapSize()) / kMb;
    const struct mallinfo2 libc = mallinfo2();
    state.counters["libc_mb"] = static_cast<double>(libc.uordblks + libc.hblkhd) / kMb;
    state.counters["libc_free_mb"] = static_cast<double>(libc.fordblks) / kMb;
    state.counters["driver_code_mb"] = ResidentFileMb({"libLLVM", "/dri/", "libgallium", "libglapi"});
    state.counters["file_mb"] = StatusMb("RssFile:");
    state.counters["anon_mb"] = StatusMb("RssAnon:");
}

// A finisher fired by hand, as the screenshot tests fire one, fired again each time it ends.
class RepeatedShower : public VD::FinisherPowerShower {
public:
    explicit RepeatedShower(VD::FervoEngine* engine)
        : VD::FinisherPowerShower(958, engine, VD::MatrixAnimatorDetails(VD::MatrixAnimatorDetails::kKindFinisher, 8)) {}
    void Finish() override { mFinished = true; }
    bool mFinished = false;
};

class DrawnGame {
public:
    explicit DrawnGame(RA::GameApplication::FirstGameControls controls) {
        mControls = RA::GameApplication::GetFirstGameControls();
        RA::GameApplication::SetFirstGameControls(controls);
        mPackage = BenchHost::PackageFolder().string();
        Zazi::IO::SetResourceFolderPath(mPackage.c_str());
        Zazi::Brasq::HostOptions options;
        options.mWidth = kWidth;
        options.mHeight = kHeight;
        mDelegate = std::make_unique<Zazi::Brasq::AppDelegate>(BenchHost::GameHooks(), options);
        ++gContext;
        if (!mDelegate->DidFinishLaunching(nullptr)) return;
        mGame = RA::GameApplication::GetGameInstance();
        mNow = mGame->GetLastFrameTime();
        // The same game every run, so that two builds draw the same pictures.
        if (VD::FervoGameSession* session = RA::GstGamePlayState::GetSession()) session->SetSeed(7);
        for (int i = 0; i < 2000 && !Running(); ++i) Frame();
        for (int i = 0; i < 600 && Running() && !Play()->GetEngine()->GetQuadrelManager()->GetCurrent(); ++i) Frame();
        // Time enough for every frame of the measurement.
        if (Running()) Play()->GetEngine()->GetTimer()->AddTime(60 * 60 * 1000, true, false);
    }
    ~DrawnGame() {
        mShower.reset();
        mDelegate.reset();
        Zazi::IO::SetResourceFolderPath(nullptr);
        RA::GameApplication::SetFirstGameControls(mControls);
    }
    RA::GstGamePlayState* Play() const { return BenchHost::PlayState(mGame); }
    bool Running() const { return Play() && Play()->IsEngineRunning(); }

    // Frenzy, the power shower finisher over it and pop-ups: kept going frame after frame.
    bool MakeBusy() {
        VD::FervoEngine* engine = Play()->GetEngine();
        auto* matrix = dynamic_cast<RA::CoFervoAnimatedMatrixView*>(Play()->GetViewById(RA::kViewMatrix));
        if (!matrix || !matrix->GetAnimations()) return false;
        RA::CoPowerUpAnimationView* animations = matrix->GetAnimations();
        RA::BasePowerUpAnimationView* view = animations->FindView(VD::MatrixAnimatorDetails::kKindFinisher, 8);
        if (!view) view = animations->MakeFinisherView(8, true);
        if (!view) return false;
        if (!view->IsShown()) view->Show();
        mBusy = true;
        engine->GetFrenzy()->Start();
        for (int i = 0; i < 30; ++i) Frame();
        return engine->GetFrenzy()->IsActive();
    }

    void Frame() {
        if (mBusy) KeepBusy();
        mGame->UpdateAt(mNow += 33);
        glFinish();
    }

private:
    void KeepBusy() {
        VD::FervoEngine* engine = Play()->GetEngine();
        if (!engine->GetFrenzy()->IsActive()) engine->GetFrenzy()->Start();
        if (!mShower || mShower->mFinished) {
            mShower.reset();
            mShower = std::make_unique<RepeatedShower>(engine);
            Zazi::RivoriCore::EngineMessaging::Send(VD::kMsgEffectRequestView, mShower.get());
        }
        // A pop-up every sixth frame, at a new spot over the board each time.
        if (mFrame++ % 6 == 0) {
            const float x = 120.0f + static_cast<float>((mFrame * 37) % 400);
            const float y = 300.0f + static_cast<float>((mFrame * 53) % 600);
            Zazi::RivoriCore::ScoreAnimationResult popUp{x, y, 12500, 0, 1, {0, 0}};
            Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgScoreAnimationResult, &popUp);
        }
    }

    RA::GameApplication::FirstGameControls mControls;
    BenchHost::FreshHome mHome;
    std::string mPackage;
    std::unique_ptr<Zazi::Brasq::AppDelegate> mDelegate;
    RA::GameApplication* mGame = nullptr;
    std::unique_ptr<RepeatedShower> mShower;
    uint64_t mNow = 0;
    bool mBusy = false;
    int mFrame = 0;
};

constexpr int kFrames = 600;
constexpr int kCountedFrames = 20;

void MeasureFrames(benchmark::State& state, bool busy, bool swipe) {
    DrawnGame game(swipe ? RA::GameApplication::FirstGameControls::kSwipe : RA::GameApplication::FirstGameControls::kSetting);
    if (!game.Running()) {
        BenchHost::Fail(state, "no game runs");
        return;
    }
    if (busy && !game.MakeBusy()) {
        BenchHost::Fail(state, "the board could not be made busy");
        return;
    }
    for (auto _ : state) game.Frame();
    if (const char* shots = std::getenv("VUDUDA_BENCH_SHOTS"); shots && *shots) {
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const std::string name = std::string(busy ? "drawn-busiest" : "drawn-calm") + (swipe ? "-swipe" : "") + ".png";
        TestSupport::WriteGlPixelsAsPng((std::filesystem::path(shots) / name).string(), kWidth, kHeight, rgba);
    }
    if (!game.Running()) {
        BenchHost::Fail(state, "the game ended during the measurement");
        return;
    }
    double fragments = 0.0;
    const char* listing = std::getenv("VUDUDA_BENCH_DRAWS");
    // Each read zeroes the stencil for the next counted frame; this one for the first.
    ReadFragmentsPerPixel();
    for (int i = 0; i < kCountedFrames; ++i) {
        gListing = listing && *listing && i == kCountedFrames - 1;
        if (gListing) {
            ListLayers();
            gLayerFragments.clear();
        }
        gListed = 0.0;
        gDrawIndex = 0;
        gCounting = true;
        game.Frame();
        gCounting = false;
        fragments += ReadFragmentsPerPixel();
        if (gListing) {
            for (const auto& [layer, share] : gLayerFragments) std::printf("layer %d fragments=%.4f\n", layer, share);
            gListing = false;
        }
    }
    // A frame that made no fragment drew nothing: the figures would be those of an empty screen.
    if (fragments <= 0.0) {
        BenchHost::Fail(state, "the board was never drawn");
        return;
    }
    state.counters["fragments_per_pixel"] = fragments / kCountedFrames;
    state.counters["peak_mb"] = StatusMb("VmHWM:");
    state.counters["resident_mb"] = StatusMb("VmRSS:");
    CountMemoryByOwner(state);
}

void BM_DrawnFrameBusiest(benchmark::State& state) { MeasureFrames(state, true, false); }
BENCHMARK(BM_DrawnFrameBusiest)->Iterations(kFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DrawnFrameCalm(benchmark::State& state) { MeasureFrames(state, false, false); }
BENCHMARK(BM_DrawnFrameCalm)->Iterations(kFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DrawnFrameBusiestSwipe(benchmark::State& state) { MeasureFrames(state, true, true); }
BENCHMARK(BM_DrawnFrameBusiestSwipe)->Iterations(kFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DrawnFrameCalmSwipe(benchmark::State& state) { MeasureFrames(state, false, true); }
BENCHMARK(BM_DrawnFrameCalmSwipe)->Iterations(kFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
