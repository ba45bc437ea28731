// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D uTextureUnit;

varying vec4 varVertexColor;
varying vec2 varTexCoord;

void main()
{
    gl_FragColor = texture2D(uTextureUnit, varTexCoord) * varVertexColor;
}
