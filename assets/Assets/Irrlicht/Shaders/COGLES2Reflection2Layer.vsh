// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

attribute vec4 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;

uniform mat4 uMvpMatrix;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec2 varTexCoord1;

vec3 unitNormal(vec3 normal)
{
    float length2 = dot(normal, normal);
    return length2 > 0.0 ? normal * inversesqrt(length2) : vec3(0.0, 0.0, 1.0);
}

void main()
{
    gl_Position = uMvpMatrix * inVertexPosition;
    gl_PointSize = 1.0;
    varColor = inVertexColor.bgra;
    varTexCoord0 = inTexCoord0;
    varTexCoord1 = unitNormal(inVertexNormal).xy * 0.5 + 0.5;
}
