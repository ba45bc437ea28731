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
    // x: alpha from the vertex colour, y: alpha from the texture; neither: opaque. Each switch
    // is 0 or 1, so the products pick the one factor exactly: selected by arithmetic rather
    // than by branches, which a software rasteriser runs on every fragment.
    float alpha = (uAlphaSource.x * varColor.a + (1.0 - uAlphaSource.x)) *
                  (uAlphaSource.y * texel.a + (1.0 - uAlphaSource.y));
    gl_FragColor = vec4(texel.rgb * varColor.rgb, alpha);
}
