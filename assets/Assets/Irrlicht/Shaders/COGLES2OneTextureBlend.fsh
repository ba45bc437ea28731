// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.
//
// The renderer puts ALPHA_FROM_VERTEX, ALPHA_FROM_TEXTURE and WHITE_VERTICES (each 0 or 1)
// before this text and builds one program for each set a material asks for: a fragment
// multiplies in only the factors that change it, where one program picking them by uniforms paid
// for every factor and the picking on every fragment a software rasteriser shades. White
// vertices (every one at full alpha) multiply by exactly one: their colour is left out.

precision mediump float;

uniform sampler2D texture0;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    vec4 texel = texture2D(texture0, varTexCoord0);
    float alpha = 1.0;
#if ALPHA_FROM_VERTEX && !WHITE_VERTICES
    alpha *= varColor.a;
#endif
#if ALPHA_FROM_TEXTURE
    alpha *= texel.a;
#endif
#if WHITE_VERTICES
    gl_FragColor = vec4(texel.rgb, alpha);
#else
    gl_FragColor = vec4(texel.rgb * varColor.rgb, alpha);
#endif
}
