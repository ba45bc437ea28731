// GL ES 2 shaders of the 3D engine. Vertex colours arrive in the engine's memory order
// B, G, R, A: the shaders read them as .bgra.

attribute vec4 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
attribute vec2 inTexCoord1;

uniform mat4 uMvpMatrix;
uniform vec4 uLightPos0;
uniform vec4 uLightPos1;
uniform vec4 uLightColor0;
uniform vec4 uLightColor1;
uniform vec4 uLightAmbient;

varying vec4 varColor;
varying vec2 varTexCoord0;
varying vec2 varTexCoord1;

// Diffuse light of one point light at an object-space position; w of the colour is
// 1 / radius^2 and softens the light with distance.
vec3 pointLight(vec4 lightPosition, vec4 lightColor, vec3 position, vec3 normal)
{
    vec3 toLight = lightPosition.xyz - position;
    float distance2 = dot(toLight, toLight);
    if (distance2 <= 0.0)
        return vec3(0.0);
    float diffuse = max(dot(normal, toLight * inversesqrt(distance2)), 0.0);
    return lightColor.rgb * diffuse / (1.0 + distance2 * lightColor.w);
}

vec3 unitNormal(vec3 normal)
{
    float length2 = dot(normal, normal);
    return length2 > 0.0 ? normal * inversesqrt(length2) : vec3(0.0, 0.0, 1.0);
}

void main()
{
    gl_Position = uMvpMatrix * inVertexPosition;
    gl_PointSize = 1.0;
    vec3 normal = unitNormal(inVertexNormal);
    vec3 light = uLightAmbient.rgb + pointLight(uLightPos0, uLightColor0, inVertexPosition.xyz, normal) +
                 pointLight(uLightPos1, uLightColor1, inVertexPosition.xyz, normal);
    vec4 color = inVertexColor.bgra;
    varColor = vec4(color.rgb * clamp(light, 0.0, 1.0), color.a);
    varTexCoord0 = inTexCoord0;
    varTexCoord1 = inTexCoord1;
}
