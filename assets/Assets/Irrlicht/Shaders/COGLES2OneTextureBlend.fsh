// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.
//
// The renderer puts ALPHA_FROM_VERTEX and ALPHA_FROM_TEXTURE (each 0 or 1) before this text and
// builds one program for each pair a material asks for: a fragment multiplies in only the alpha
// factors its material takes, where one program picking them by uniforms paid for both factors
// and the picking on every fragment a software rasteriser shades.

precision mediump float;

uniform sampler2D texture0;

varying vec4 varColor;
varying vec2 varTexCoord0;

void main()
{
    vec4 texel = texture2D(texture0, varTexCoord0);
    float alpha = 1.0;
#if ALPHA_FROM_VERTEX
    alpha *= varColor.a;
#endif
#if ALPHA_FROM_TEXTURE
    alpha *= texel.a;
#endif
    gl_FragColor = vec4(texel.rgb * varColor.rgb, alpha);
}
