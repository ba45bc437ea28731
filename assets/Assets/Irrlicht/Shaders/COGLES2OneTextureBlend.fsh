// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;
uniform vec4 uAlphaSource;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    vec4 texel = texture2D(texture0, varTexCoord0);
    // x: alpha from the vertex colour, y: alpha from the texture; neither: opaque.
    float alpha = 1.0;
    if (uAlphaSource.x > 0.5)
        alpha *= varColor.a;
    if (uAlphaSource.y > 0.5)
        alpha *= texel.a;
    gl_FragColor = vec4(texel.rgb * varColor.rgb, alpha);
}
