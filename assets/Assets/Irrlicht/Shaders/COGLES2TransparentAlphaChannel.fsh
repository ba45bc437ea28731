// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;
uniform float uAlphaThreshold;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    vec4 color = texture2D(texture0, varTexCoord0) * varColor;
    if (color.a < uAlphaThreshold)
        discard;
    // Blended with (one, one minus source alpha): the colour goes out weighted by its alpha.
    gl_FragColor = vec4(color.rgb * color.a, color.a);
}
