// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

attribute vec4 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;

uniform mat4 uMvpMatrix;
uniform mat4 uNormalMatrix;

varying vec4 varColor;
varying vec2 varTexCoord0;


vec3 unitNormal(vec3 normal)
{
    float length2 = dot(normal, normal);
    return length2 > 0.0 ? normal * inversesqrt(length2) : vec3(0.0, 0.0, 1.0);
}

void main()
{
    gl_Position = uMvpMatrix * inVertexPosition;
    gl_PointSize = 1.0;
    // The inverse world matrix applied from the left transposes it: normals go to world space.
    vec3 normal = unitNormal((vec4(inVertexNormal, 0.0) * uNormalMatrix).xyz);
    varTexCoord0 = normal.xy * 0.5 + 0.5;
    varColor = inVertexColor.bgra;
}
