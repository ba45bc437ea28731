// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;
uniform sampler2D texture1;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec3 varLightVector0;
varying vec3 varLightVector1;
varying vec3 varLightColor0;
varying vec3 varLightColor1;

float diffuse(vec3 normal, vec3 toLight)
{
    float length2 = dot(toLight, toLight);
    return length2 > 0.0 ? max(dot(normal, toLight * inversesqrt(length2)), 0.0) : 0.0;
}

void main()
{
    vec3 normal = normalize(texture2D(texture1, varTexCoord0).rgb * 2.0 - 1.0);
    vec3 light = varLightColor0 * diffuse(normal, varLightVector0) + varLightColor1 * diffuse(normal, varLightVector1);
    vec4 base = texture2D(texture0, varTexCoord0) * varColor;
    gl_FragColor = vec4(clamp(base.rgb * light, 0.0, 1.0), base.a);
}
