// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

attribute vec4 inVertexPosition;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;

uniform mat4 uMvpMatrix;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    gl_Position = uMvpMatrix * inVertexPosition;
    gl_PointSize = 1.0;
    varColor = inVertexColor.bgra;
    varTexCoord0 = inTexCoord0;
}
