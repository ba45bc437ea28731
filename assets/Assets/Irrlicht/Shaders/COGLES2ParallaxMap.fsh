// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

precision mediump float;

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float uHeightScale;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec3 varLightVector0;
varying vec3 varLightVector1;
varying vec3 varLightColor0;
varying vec3 varLightColor1;
varying vec3 varEyeVector;

float diffuse(vec3 normal, vec3 toLight)
{
    float length2 = dot(toLight, toLight);
    return length2 > 0.0 ? max(dot(normal, toLight * inversesqrt(length2)), 0.0) : 0.0;
}

void main()
{
    // The normal map's alpha is the height: coordinates move along the eye direction.
    vec3 eye = varEyeVector;
    float eyeLength2 = dot(eye, eye);
    eye = eyeLength2 > 0.0 ? eye * inversesqrt(eyeLength2) : vec3(0.0, 0.0, 1.0);
    float height = texture2D(texture1, varTexCoord0).a * uHeightScale - uHeightScale * 0.5;
    vec2 texCoord = varTexCoord0 + eye.xy * height;
    vec3 normal = normalize(texture2D(texture1, texCoord).rgb * 2.0 - 1.0);
    vec3 light = varLightColor0 * diffuse(normal, varLightVector0) + varLightColor1 * diffuse(normal, varLightVector1);
    vec4 base = texture2D(texture0, texCoord) * varColor;
    gl_FragColor = vec4(clamp(base.rgb * light, 0.0, 1.0), base.a);
}
