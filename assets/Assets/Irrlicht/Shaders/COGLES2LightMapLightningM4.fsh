// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;
uniform sampler2D texture1;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec2 varTexCoord1;

void main()
{
    vec4 base = texture2D(texture0, varTexCoord0) * varColor;
    vec4 lightMap = texture2D(texture1, varTexCoord1);
    gl_FragColor = vec4(clamp(base.rgb * lightMap.rgb * 4.0, 0.0, 1.0), base.a);
}
