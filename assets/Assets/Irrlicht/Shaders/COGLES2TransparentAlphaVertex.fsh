// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    gl_FragColor = texture2D(texture0, varTexCoord0) * varColor;
}
