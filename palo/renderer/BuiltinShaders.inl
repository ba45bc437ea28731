// The stage texts of the engine's built-in programs (GLSL ES 1.00), included by the program
// cache alone. Each is compiled behind the program preamble, which declares the "PL_" uniforms
// and samplers; the lighting texts also expect the light-count defines (and, for bumped normals,
// USE_NORMAL_MAPPING) in front. No include guard: one includer.
#include <array>
#include <cstddef>

// Varyings shared by the stages: v_fragmentColor (vertex colour), v_texCoord (texture
// coordinate), v_normal, and the light vectors of the lighting stages.
namespace palo2d::shaders {

// The texts laid end to end at compile time, with one closing zero.
template <size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> Joined(const char (&... parts)[N]) {
    std::array<char, (N + ...) - sizeof...(N) + 1> out{};
    size_t at = 0;
    (
        [&] {
            for (size_t i = 0; i + 1 < N; ++i) out[at++] = parts[i];
        }(),
        ...);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Vertex stages

constexpr char kPositionTextureColorVert[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)glsl";

constexpr char kPositionTextureColorNoMvpVert[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = PL_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)glsl";

constexpr char kPositionColorVert[] = R"glsl(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)glsl";

constexpr char kPositionColorTexAsPointsizeVert[] = R"glsl(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)glsl";

constexpr char kPositionTextureVert[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)glsl";

constexpr char kPositionUColorVert[] = R"glsl(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)glsl";

constexpr char kPositionLengthTextureColorVert[] = R"glsl(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texCoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = PL_MVPMatrix * a_position;
}
)glsl";

constexpr char kPositionTexture3DVert[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 v_texCoord;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)glsl";

// Row r of joint j is palette entry 3j + r. The first influence always counts; each further one
// only while the ones before it did and its own weight is above 0.
constexpr char kSkinningRows[] = R"glsl(
const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

void blendedRows(out vec4 row0, out vec4 row1, out vec4 row2)
{
    float weight = a_blendWeight[0];
    int index = int(a_blendIndex[0]) * 3;
    row0 = u_matrixPalette[index] * weight;
    row1 = u_matrixPalette[index + 1] * weight;
    row2 = u_matrixPalette[index + 2] * weight;
    weight = a_blendWeight[1];
    if (weight > 0.0)
    {
        index = int(a_blendIndex[1]) * 3;
        row0 += u_matrixPalette[index] * weight;
        row1 += u_matrixPalette[index + 1] * weight;
        row2 += u_matrixPalette[index + 2] * weight;
        weight = a_blendWeight[2];
        if (weight > 0.0)
        {
            index = int(a_blendIndex[2]) * 3;
            row0 += u_matrixPalette[index] * weight;
            row1 += u_matrixPalette[index + 1] * weight;
            row2 += u_matrixPalette[index + 2] * weight;
            weight = a_blendWeight[3];
            if (weight > 0.0)
            {
                index = int(a_blendIndex[3]) * 3;
                row0 += u_matrixPalette[index] * weight;
                row1 += u_matrixPalette[index + 1] * weight;
                row2 += u_matrixPalette[index + 2] * weight;
            }
        }
    }
}
)glsl";

constexpr char kSkinPositionTexture3DVertHead[] = R"glsl(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

varying vec2 v_texCoord;
)glsl";
constexpr char kSkinPositionTexture3DVertMain[] = R"glsl(
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    blendedRows(row0, row1, row2);
    vec4 p = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(p, row0), dot(p, row1), dot(p, row2), 1.0);
    gl_Position = PL_MVPMatrix * skinned;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)glsl";

// The light uniforms the vertex stage reads and the light vectors it hands on. Without normal
// mapping the fragment stage gets the eye-space normal and reads the light directions itself;
// with it, every vector arrives in the surface's tangent frame.
constexpr char kLightVertexDeclarations[] = R"glsl(
#define PALO_ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#ifdef USE_NORMAL_MAPPING
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
#ifndef USE_NORMAL_MAPPING
#if PALO_ANY_LIGHT
varying vec3 v_normal;
#endif
#endif
varying vec2 v_texCoord;

// n, t and b are the object-space normal, tangent and binormal.
void handOnLightVectors(vec4 ePosition, vec3 n, vec3 t, vec3 b)
{
#ifdef USE_NORMAL_MAPPING
#if PALO_ANY_LIGHT
    vec3 eTangent = normalize(PL_NormalMatrix * t);
    vec3 eBinormal = normalize(PL_NormalMatrix * b);
    vec3 eNormal = normalize(PL_NormalMatrix * n);
#endif
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
        vec3 v = u_DirLightSourceDirection[i];
        v_dirLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 v = u_PointLightSourcePosition[i] - ePosition.xyz;
        v_vertexToPointLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 v = u_SpotLightSourcePosition[i] - ePosition.xyz;
        v_vertexToSpotLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
        vec3 s = u_SpotLightSourceDirection[i];
        v_spotLightDirection[i] = vec3(dot(eTangent, s), dot(eBinormal, s), dot(eNormal, s));
    }
#endif
#else
#if PALO_ANY_LIGHT
    v_normal = PL_NormalMatrix * n;
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
    }
#endif
#endif
}
)glsl";

constexpr char kPositionNormalTexture3DVertHead[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif
)glsl";
constexpr char kPositionNormalTexture3DVertMain[] = R"glsl(
void main()
{
    vec4 ePosition = PL_MVMatrix * a_position;
#ifdef USE_NORMAL_MAPPING
    handOnLightVectors(ePosition, a_normal, a_tangent, a_binormal);
#else
    handOnLightVectors(ePosition, a_normal, vec3(0.0), vec3(0.0));
#endif
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = PL_PMatrix * ePosition;
}
)glsl";

constexpr char kSkinPositionNormalTexture3DVertHead[] = R"glsl(
attribute vec3 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
)glsl";
constexpr char kSkinPositionNormalTexture3DVertMain[] = R"glsl(
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    blendedRows(row0, row1, row2);
    vec4 p = vec4(a_position, 1.0);
    vec4 position = vec4(dot(p, row0), dot(p, row1), dot(p, row2), 1.0);
    vec3 normal = vec3(0.0);
    vec3 tangent = vec3(0.0);
    vec3 binormal = vec3(0.0);
#if PALO_ANY_LIGHT
    vec4 n = vec4(a_normal, 0.0);
    normal = vec3(dot(n, row0), dot(n, row1), dot(n, row2));
#ifdef USE_NORMAL_MAPPING
    vec4 t = vec4(a_tangent, 0.0);
    tangent = vec3(dot(t, row0), dot(t, row1), dot(t, row2));
    vec4 b = vec4(a_binormal, 0.0);
    binormal = vec3(dot(b, row0), dot(b, row1), dot(b, row2));
#endif
#endif
    vec4 ePosition = PL_MVMatrix * position;
    handOnLightVectors(ePosition, normal, tangent, binormal);
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = PL_PMatrix * ePosition;
}
)glsl";

constexpr char kParticle3DVert[] = R"glsl(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    v_fragmentColor = a_color;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = PL_PMatrix * a_position;
}
)glsl";

constexpr char kSkyboxVert[] = R"glsl(
uniform mat4 u_cameraRot;
attribute vec3 a_position;

varying vec3 v_reflect;

void main()
{
    v_reflect = (u_cameraRot * vec4(a_position, 1.0)).xyz;
    // On the far plane.
    gl_Position = vec4(a_position.x, a_position.y, 1.0, 1.0);
}
)glsl";

constexpr char kTerrainVert[] = R"glsl(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

varying vec2 v_texCoord;
varying vec3 v_normal;

void main()
{
    gl_Position = PL_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)glsl";

constexpr char kCameraClearVert[] = R"glsl(
uniform float depth;

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

varying vec2 v_texCoord;
varying vec3 v_color;

void main()
{
    gl_Position = vec4(a_position.x, a_position.y, depth, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)glsl";

// ---------------------------------------------------------------------------------------------
// Fragment stages

constexpr char kPositionTextureColorFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(PL_Texture0, v_texCoord);
}
)glsl";

constexpr char kPositionTextureColorAlphaTestFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float PL_alpha_value;

void main()
{
    vec4 texColor = texture2D(PL_Texture0, v_texCoord);
    // Only what is above the threshold is drawn.
    if (texColor.a <= PL_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)glsl";

constexpr char kPositionColorFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)glsl";

constexpr char kPositionTextureFrag[] = R"glsl(
precision lowp float;

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(PL_Texture0, v_texCoord);
}
)glsl";

constexpr char kPositionTextureUColorFrag[] = R"glsl(
precision lowp float;

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(PL_Texture0, v_texCoord) * u_color;
}
)glsl";

constexpr char kPositionTextureA8ColorFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(PL_Texture0, v_texCoord).a);
}
)glsl";

constexpr char kPositionLengthTextureColorFrag[] = R"glsl(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    // The colour inside the unit circle, transparent black outside.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)glsl";

constexpr char kLabelDistanceFieldNormalFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(PL_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)glsl";

constexpr char kLabelDistanceFieldGlowFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(PL_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)glsl";

constexpr char kGrayScaleFrag[] = R"glsl(
precision mediump float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(PL_Texture0, v_texCoord);
    float grey = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)glsl";

constexpr char kLabelNormalFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(PL_Texture0, v_texCoord).a);
}
)glsl";

// The glyph's coverage is in alpha, its outline's in red.
constexpr char kLabelOutlineFrag[] = R"glsl(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
uniform int u_effectType;

void main()
{
    vec4 texel = texture2D(PL_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (u_effectType == 0)
        gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * fontAlpha);
    else if (u_effectType == 1)
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha * (1.0 - fontAlpha));
    else
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha);
}
)glsl";

constexpr char kColor3DFrag[] = R"glsl(
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)glsl";

constexpr char kColorTexture3DFrag[] = R"glsl(
varying vec2 v_texCoord;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(PL_Texture0, v_texCoord) * u_color;
}
)glsl";

// The light uniforms, the vectors from the vertex stage and the sum of the lights: ambient, then
// each light's colour times the cosine at the surface times its attenuation.
constexpr char kLightFragmentSum[] = R"glsl(
#define PALO_ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#else
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#else
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
uniform vec3 u_AmbientLightSourceColor;
#ifdef USE_NORMAL_MAPPING
uniform sampler2D u_normalTex;
#else
#if PALO_ANY_LIGHT
varying vec3 v_normal;
#endif
#endif
varying vec2 v_texCoord;
uniform vec4 u_color;

vec3 lightContribution(vec3 normal, vec3 toLight, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normal, toLight), 0.0) * attenuation;
}

vec4 lighting()
{
    vec4 combined = vec4(u_AmbientLightSourceColor, 1.0);
#if PALO_ANY_LIGHT
#ifdef USE_NORMAL_MAPPING
    vec3 normal = normalize(2.0 * texture2D(u_normalTex, v_texCoord).xyz - 1.0);
#else
    vec3 normal = normalize(v_normal);
#endif
#endif
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
#ifdef USE_NORMAL_MAPPING
        vec3 direction = normalize(v_dirLightDirection[i] * 2.0);
#else
        vec3 direction = normalize(u_DirLightSourceDirection[i] * 2.0);
#endif
        combined.rgb += lightContribution(normal, -direction, u_DirLightSourceColor[i], 1.0);
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 d = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        combined.rgb += lightContribution(normal, normalize(v_vertexToPointLightDirection[i]),
                                          u_PointLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 d = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);
        vec3 toLight = normalize(v_vertexToSpotLightDirection[i]);
#ifdef USE_NORMAL_MAPPING
        vec3 spotDirection = normalize(v_spotLightDirection[i] * 2.0);
#else
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
#endif
        float cornerCos = dot(spotDirection, -toLight);
        attenuation = clamp(attenuation * smoothstep(u_SpotLightSourceOuterAngleCos[i],
                                                     u_SpotLightSourceInnerAngleCos[i], cornerCos), 0.0, 1.0);
        combined.rgb += lightContribution(normal, toLight, u_SpotLightSourceColor[i], attenuation);
    }
#endif
    return combined;
}
)glsl";

constexpr char kColorNormal3DFragMain[] = R"glsl(
void main()
{
#if PALO_ANY_LIGHT
    gl_FragColor = u_color * lighting();
#else
    gl_FragColor = u_color;
#endif
}
)glsl";

constexpr char kColorNormalTexture3DFragMain[] = R"glsl(
void main()
{
#if PALO_ANY_LIGHT
    gl_FragColor = texture2D(PL_Texture0, v_texCoord) * u_color * lighting();
#else
    gl_FragColor = texture2D(PL_Texture0, v_texCoord) * u_color;
#endif
}
)glsl";

constexpr char kParticleTexture3DFrag[] = R"glsl(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(PL_Texture0, v_texCoord) * v_fragmentColor * u_color;
}
)glsl";

constexpr char kParticleColor3DFrag[] = R"glsl(
varying vec4 v_fragmentColor;
uniform vec4 u_color;

void main()
{
    gl_FragColor = v_fragmentColor * u_color;
}
)glsl";

constexpr char kSkyboxFrag[] = R"glsl(
uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)glsl";

constexpr char kTerrainFrag[] = R"glsl(
precision mediump float;

uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform int u_has_alpha;
uniform int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0)
        lightColor = vec4(1.0, 1.0, 1.0, 1.0);
    else
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0)
    {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    }
    else
    {
        vec4 blend = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blend.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blend.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blend.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blend.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)glsl";

constexpr char kCameraClearFrag[] = R"glsl(
varying vec2 v_texCoord;
varying vec3 v_color;

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)glsl";

// Colour from unit 0, alpha from the red channel of unit 1; the colour is premultiplied here.
constexpr char kEtc1AsPositionTextureColorFrag[] = R"glsl(
precision mediump float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texColor = vec4(texture2D(PL_Texture0, v_texCoord).rgb, texture2D(PL_Texture1, v_texCoord).r);
    texColor.rgb *= texColor.a;
    gl_FragColor = v_fragmentColor * texColor;
}
)glsl";

constexpr char kEtc1AsPositionTextureGrayFrag[] = R"glsl(
precision mediump float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 texColor = vec4(texture2D(PL_Texture0, v_texCoord).rgb, texture2D(PL_Texture1, v_texCoord).r);
    texColor.rgb *= texColor.a;
    texColor = v_fragmentColor * texColor;
    float grey = 0.2126 * texColor.r + 0.7152 * texColor.g + 0.0722 * texColor.b;
    gl_FragColor = vec4(grey, grey, grey, texColor.a);
}
)glsl";

constexpr auto kSkinPositionTexture3DVert =
    Joined(kSkinPositionTexture3DVertHead, kSkinningRows, kSkinPositionTexture3DVertMain);
constexpr auto kPositionNormalTexture3DVert =
    Joined(kPositionNormalTexture3DVertHead, kLightVertexDeclarations, kPositionNormalTexture3DVertMain);
constexpr auto kSkinPositionNormalTexture3DVert = Joined(
    kSkinPositionNormalTexture3DVertHead, kSkinningRows, kLightVertexDeclarations, kSkinPositionNormalTexture3DVertMain);
constexpr auto kColorNormal3DFrag = Joined(kLightFragmentSum, kColorNormal3DFragMain);
constexpr auto kColorNormalTexture3DFrag = Joined(kLightFragmentSum, kColorNormalTexture3DFragMain);

constexpr char kNormalMappingDefine[] = "\n#define USE_NORMAL_MAPPING 1 \n";

constexpr char kLightCountFormat[] =
    "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define MAX_SPOT_LIGHT_NUM %d \n";

} // namespace palo2d::shaders
