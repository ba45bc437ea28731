// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

attribute vec4 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
attribute vec3 inVertexTangent;
attribute vec3 inVertexBinormal;

uniform mat4 uMvpMatrix;
uniform vec4 uLightPos0;
uniform vec4 uLightPos1;
uniform vec4 uLightColor0;
uniform vec4 uLightColor1;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec3 varLightVector0;
varying vec3 varLightVector1;
varying vec3 varLightColor0;
varying vec3 varLightColor1;

void main()
{
    gl_Position = uMvpMatrix * inVertexPosition;
    gl_PointSize = 1.0;
    vec3 toLight0 = uLightPos0.xyz - inVertexPosition.xyz;
    vec3 toLight1 = uLightPos1.xyz - inVertexPosition.xyz;
    // Object space to the surface's tangent space.
    varLightVector0 = vec3(dot(inVertexTangent, toLight0), dot(inVertexBinormal, toLight0), dot(inVertexNormal, toLight0));
    varLightVector1 = vec3(dot(inVertexTangent, toLight1), dot(inVertexBinormal, toLight1), dot(inVertexNormal, toLight1));
    varLightColor0 = uLightColor0.rgb / (1.0 + dot(toLight0, toLight0) * uLightColor0.w);
    varLightColor1 = uLightColor1.rgb / (1.0 + dot(toLight1, toLight1) * uLightColor1.w);
    varColor = inVertexColor.bgra;
    varTexCoord0 = inTexCoord0;
}
